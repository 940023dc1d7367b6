#pragma once
// The run report: one YAML document of the game as it stands, written by the headless runner
// (--report FILE) when the run ends, for scripts and whole-game tests.
//
// A subsystem with figures registers a contributor once, from a static registrar in its .cpp:
//   static const bool kReport = purro::RegisterRunReport(40, [](YAML::Node& root) {
//       root["weapons"]["shots_fired"] = g_stats.shotsFired; });
// `order` fixes the key order in the document: run 10, player 20, counts 30, weapons 40,
// enemies 50, bosses 55, floors 60, items 70, evolutions 80, stories_unlocked 90.
// Contributors of equal order run in registration order.
#include <yaml-cpp/yaml.h>

#include <functional>
#include <string>

namespace purro {

using RunReportFill = std::function<void(YAML::Node& root)>;

// Always returns true, so a registrar can be a static const bool.
bool RegisterRunReport(int order, RunReportFill fill);

// "scene" (the active scene's name) and "frame", then every contributor by order.
YAML::Node BuildRunReport();

// The report as YAML text, one document ending in a newline.
std::string RunReportText();

// Writes the report to the file, replacing it whole. False, with the reason in *error.
bool WriteRunReport(const std::string& path, std::string* error);

}  // namespace purro
