/*
 * Holds the shared journal, which lasts until the program ends, and registers the components.
 */
#include "support/test_components.h"

namespace testing_support {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

PURRO_REGISTER_COMPONENT(Recorder)
PURRO_REGISTER_COMPONENT(Holder)
PURRO_REGISTER_COMPONENT(Hooked)

}  // namespace testing_support
