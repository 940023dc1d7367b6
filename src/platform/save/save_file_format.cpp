/*
 * Turns a SaveValues map into the YAML text of a save file and back. Writing builds the whole text
 * with a YAML emitter and then hands it to SealSaveText, which adds the end mark. Reading goes
 * from cheap, whole-file checks to detailed ones: UTF-8, end mark, YAML syntax, top-level shape,
 * version, then each entry. The first problem ends the read with nullopt and a filled
 * ContentError, so a caller gets every value or none. No state is kept between calls.
 */
#include "platform/save/save_file_format.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/content/yaml_limits.h"
#include "platform/core/echo.h"
#include "platform/core/str_cat.h"
#include "platform/core/utf8.h"
#include "platform/save/save_seal.h"

namespace eng {

namespace {

int LineOf(const YAML::Node& node) {
    const YAML::Mark m = node.Mark();
    return m.line >= 0 ? m.line + 1 : 0;
}

ContentError Problem(const std::string& file, int line, std::string key, std::string message) {
    ContentError e;
    e.file = file;
    e.line = line;
    e.field = std::move(key);
    e.message = std::move(message);
    return e;
}

// The whole text must be one number: "12a" stops before the end and "2147483648" is out of range,
// so both give nullopt. from_chars takes no leading plus, hence the strip: "+5" gives 5.
std::optional<int> ParseInt(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Uses the YAML library's own conversion, so its other spellings, such as yes and off, are taken
// as well as true and false.
std::optional<bool> ParseBool(const YAML::Node& n) {
    bool b = false;
    if (!YAML::convert<bool>::decode(n, b)) return std::nullopt;
    return b;
}

// Reads one `{kind: value}` entry; on failure fills `why`.
std::optional<SaveValue> ParseEntry(const YAML::Node& entry, std::string& why, int& line) {
    line = LineOf(entry);
    if (!entry.IsMap() || entry.size() != 1) {
        why = "expected one {kind: value} pair, kind being bool, int, float, string or strings";
        return std::nullopt;
    }
    // A copy, not a reference: kindNode and v below refer into it and need it to live until the
    // function returns.
    const auto kv = *entry.begin();
    const YAML::Node& kindNode = kv.first;
    const YAML::Node& v = kv.second;
    const std::string kind = kindNode.IsScalar() ? kindNode.Scalar() : std::string();
    // Errors from here on point at the value, which may sit on a later line than the entry;
    // without a position the entry's line stays.
    line = LineOf(v) > 0 ? LineOf(v) : line;
    auto wrong = [&](const std::string& expected) -> std::optional<SaveValue> {
        why = StrCat("a value of kind '", kind, "' must be ", expected);
        return std::nullopt;
    };
    if (kind == "bool") {
        if (!v.IsScalar()) return wrong("true or false");
        // The condition tests whether parsing worked, not the value itself, so a stored false is
        // returned as a value and not reported as an error.
        if (auto b = ParseBool(v)) return SaveValue(*b);
        return wrong("true or false");
    }
    if (kind == "int") {
        if (!v.IsScalar()) return wrong("a 32-bit integer");
        if (auto i = ParseInt(v.Scalar())) return SaveValue(*i);
        return wrong("a 32-bit integer");
    }
    if (kind == "float") {
        if (!v.IsScalar()) return wrong("a number");
        if (auto f = ParseSaveFloat(v.Scalar())) return SaveValue(*f);
        return wrong("a number within the float range");
    }
    if (kind == "string") {
        if (!v.IsScalar()) return wrong("a text");
        // Takes the scalar's text whatever it looks like: both {string: 1} and {string: "1"} give
        // the text "1".
        return SaveValue(v.Scalar());
    }
    if (kind == "strings") {
        if (!v.IsSequence()) return wrong("a list of texts");
        std::vector<std::string> list;
        list.reserve(v.size());
        for (const auto& item : v) {
            if (!item.IsScalar()) {
                line = LineOf(item) > 0 ? LineOf(item) : line;
                return wrong("a list of texts");
            }
            list.push_back(item.Scalar());
        }
        return SaveValue(std::move(list));
    }
    why = StrCat("unknown kind '", Echo(kind), "' (expected bool, int, float, string or strings)");
    line = LineOf(kindNode) > 0 ? LineOf(kindNode) : line;
    return std::nullopt;
}

}  // namespace

std::string FormatSaveFloat(float value) {
    // YAML spells these with a leading dot, unlike to_chars, so they are handled before it.
    if (std::isnan(value)) return ".nan";
    if (std::isinf(value)) return value > 0 ? ".inf" : "-.inf";
    char buf[64];
    // Shortest text that reads back to the same float.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;  // 64 bytes always hold a float
    return std::string(buf, end);
}

std::optional<float> ParseSaveFloat(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const bool negative = !s.empty() && s.front() == '-';
    std::string_view body = negative ? s.substr(1) : s;
    // The sign is split off only for the special names: "-.inf" leaves ".inf" and gives minus
    // infinity. Ordinary numbers are parsed from s with the sign still on, which keeps "-0"
    // negative. Text beyond the float range, such as "1e50", gives nullopt.
    if (body == ".inf" || body == ".Inf" || body == ".INF") return negative ? -INFINITY : INFINITY;
    if (!negative && (body == ".nan" || body == ".NaN" || body == ".NAN")) return NAN;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::string FormatSaveFile(const SaveValues& values) {
    YAML::Emitter out;
    out.SetOutputCharset(YAML::EmitNonAscii);
    out << YAML::Comment("purro save data. Each value names its kind: bool, int, float, string or strings.");
    out << YAML::Newline;
    out << YAML::BeginMap;
    out << YAML::Key << "version" << YAML::Value << kSaveFileVersion;
    out << YAML::Key << "values" << YAML::Value;
    if (values.empty()) {
        // Written as an explicit empty map, because ParseSaveFile refuses a 'values' that is null.
        out << YAML::Flow << YAML::BeginMap << YAML::EndMap;
    } else {
        out << YAML::BeginMap;
        for (const auto& [key, value] : values) {
            // Quotes keep a key such as null, or an empty one, a text; read back as a YAML null it
            // would be refused. The map is sorted, so equal stores list their keys in the same
            // order.
            out << YAML::Key << YAML::DoubleQuoted << key << YAML::Value;
            out << YAML::Flow << YAML::BeginMap << YAML::Key << std::string(SaveValueTypeName(TypeOf(value)))
                << YAML::Value;
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, bool>) {
                        out << YAML::TrueFalseBool << v;
                    } else if constexpr (std::is_same_v<T, int>) {
                        out << v;
                    } else if constexpr (std::is_same_v<T, float>) {
                        // Goes out as ready-made text, so the emitter's own float precision never
                        // applies.
                        out << FormatSaveFloat(v);
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        out << YAML::DoubleQuoted << v;
                    } else {
                        out << YAML::Flow << YAML::BeginSeq;
                        for (const auto& s : v) out << YAML::DoubleQuoted << s;
                        out << YAML::EndSeq;
                    }
                },
                value);
            out << YAML::EndMap;
        }
        out << YAML::EndMap;
    }
    out << YAML::EndMap;
    std::string text = out.c_str();
    // Added before sealing: the mark then starts on its own line, and its length and checksum
    // include this newline.
    text += '\n';
    return SealSaveText(text);
}

std::optional<SaveValues> ParseSaveFile(std::string_view text, const std::string& fileName,
                                        ContentError& error, bool* blank) {
    if (blank) *blank = false;
    // The reader takes only what the writer can write back: YAML text is UTF-8.
    if (!IsValidUtf8(text)) {
        int line = 1;
        size_t from = 0;
        for (;;) {
            const size_t end = text.find('\n', from);
            if (!IsValidUtf8(text.substr(from, end == std::string_view::npos ? end : end - from))) break;
            if (end == std::string_view::npos) break;
            from = end + 1;
            ++line;
        }
        error = Problem(fileName, line, "", "the file is not valid UTF-8 text");
        return std::nullopt;
    }
    const auto lastLine = [&] {
        int lines = 1;
        // Skips the last byte, so a final newline does not count as one more line: "a\nb\n" has 2
        // lines. Writing i + 1 < size also keeps an empty text from wrapping around; it gives 1.
        for (size_t i = 0; i + 1 < text.size(); ++i) lines += text[i] == '\n';
        return lines;
    };
    std::string_view body;
    std::string why;
    // A missing mark is not an error yet: whether one is required depends on the version, known
    // only after the YAML is parsed.
    const SaveSeal seal = CheckSaveSeal(text, body, why);
    if (seal == SaveSeal::Broken) {
        error = Problem(fileName, lastLine(), "", StrCat("the file is cut short or damaged: ", why));
        return std::nullopt;
    }
    std::vector<YAML::Node> docs;
    try {
        docs = LoadAllYaml(std::string(body));
    } catch (const YAML::Exception& ex) {
        error = Problem(fileName, YamlLoadErrorLine(ex), "", YamlLoadErrorMessage(ex));
        return std::nullopt;
    }
    // Comes before the shape and version checks, so an empty file is accepted without a mark. The
    // flag lets the caller tell it from a real save with no values.
    if (docs.empty() || (docs.size() == 1 && docs[0].IsNull())) {
        if (blank) *blank = true;
        return SaveValues{};
    }
    if (docs.size() > 1) {
        error = Problem(fileName, LineOf(docs[1]), "", "more than one YAML document");
        return std::nullopt;
    }
    const YAML::Node& root = docs[0];
    if (!root.IsMap()) {
        error = Problem(fileName, LineOf(root), "", "expected a map with 'version' and 'values'");
        return std::nullopt;
    }
    // Nodes held in optionals: assigning one YAML::Node to another would rebind shared data.
    std::optional<YAML::Node> version, values;
    for (const auto& kv : root) {
        const std::string name = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
        // The entries may come in either order. A second 'version' or 'values' fails its test and
        // falls through to the error, as does a key that is not a scalar.
        if (name == "version" && !version) {
            version = kv.second;
        } else if (name == "values" && !values) {
            values = kv.second;
        } else {
            error = Problem(fileName, LineOf(kv.first), "",
                            StrCat("unexpected top-level entry '", Echo(name),
                                   "' (expected 'version' and 'values' once each)"));
            return std::nullopt;
        }
    }
    if (!version || !values) {
        error = Problem(fileName, LineOf(root), "", StrCat("missing '", version ? "values" : "version", "'"));
        return std::nullopt;
    }
    const auto v = version->IsScalar() ? ParseInt(version->Scalar()) : std::nullopt;
    if (!v || (*v != kSaveFileVersion && *v != kUnsealedSaveFileVersion)) {
        error = Problem(fileName, LineOf(*version), "",
                        StrCat("unknown save format version '",
                               Echo(version->IsScalar() ? version->Scalar() : std::string("?")),
                               "' (this build reads versions ", std::to_string(kUnsealedSaveFileVersion),
                               " and ", std::to_string(kSaveFileVersion), ")"));
        return std::nullopt;
    }
    // Catches a version 2 file that lost its end yet is still valid YAML, which the parser alone
    // would accept with values gone.
    if (*v == kSaveFileVersion && seal != SaveSeal::Sealed) {
        error = Problem(fileName, lastLine(), "", "the file is cut short: its end mark is missing");
        return std::nullopt;
    }
    if (!values->IsMap()) {
        error = Problem(fileName, LineOf(*values), "", "'values' must be a map of key: {kind: value}");
        return std::nullopt;
    }
    SaveValues result;
    for (const auto& kv : *values) {
        if (!kv.first.IsScalar()) {
            error = Problem(fileName, LineOf(kv.first), "", "a key must be a text");
            return std::nullopt;
        }
        const std::string& key = kv.first.Scalar();
        // The game's keys are plain names; a key with control bytes cannot be written back.
        if (std::any_of(key.begin(), key.end(), [](char c) {
                // Where char is signed, the bytes of a key like "ぷろ" are negative and would pass
                // for control characters without this cast.
                const auto b = static_cast<unsigned char>(c);
                return b < 0x20 || b == 0x7f;
            })) {
            error = Problem(fileName, LineOf(kv.first), "", "a key must not hold control characters");
            return std::nullopt;
        }
        std::string entryError;
        int line = 0;
        auto value = ParseEntry(kv.second, entryError, line);
        if (!value) {
            error = Problem(fileName, line, key, entryError);
            return std::nullopt;
        }
        // emplace leaves the first value in place and returns false for a repeated key, so a
        // duplicate is reported instead of one value being picked silently.
        if (!result.emplace(key, std::move(*value)).second) {
            error = Problem(fileName, LineOf(kv.first), key, "key appears twice");
            return std::nullopt;
        }
    }
    return result;
}

}  // namespace eng
