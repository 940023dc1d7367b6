/*
 * Keeps a plain, non-owning pointer to the scene source that the program shares.
 */
#include "platform/core/scene_source.h"

namespace eng {

namespace {
const SceneSource* g_installed = nullptr;
}  // namespace

const SceneSource* SceneSource::Installed() { return g_installed; }

void SceneSource::Install(const SceneSource* source) { g_installed = source; }

}  // namespace eng
