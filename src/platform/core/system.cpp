/*
 * Keeps the factories in a function-local static, built on first use, so modules can register
 * during static initialization in whatever order they run.
 */
#include "platform/core/system.h"

#include <vector>

namespace eng {

namespace {
std::vector<SystemRegistry::Factory>& Factories() {
    static std::vector<SystemRegistry::Factory> f;
    return f;
}
}  // namespace

void SystemRegistry::Register(Factory f) { Factories().push_back(std::move(f)); }
const std::vector<SystemRegistry::Factory>& SystemRegistry::All() { return Factories(); }

}  // namespace eng
