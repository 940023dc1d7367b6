#include "support/test_components.h"

#include "platform/content/texts.h"

namespace testing_support {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

PURRO_REGISTER_COMPONENT(Recorder)
PURRO_REGISTER_COMPONENT(Holder)
PURRO_REGISTER_COMPONENT(Hooked)

// Fixtures build small assets folders of their own; their labels and lines read the shipped tables.
[[maybe_unused]] const bool g_shippedTexts = [] {
    eng::Texts::SetFallbackFolder(std::string(PURRO_SOURCE_ASSETS) + "/Resources/Texts");
    return true;
}();

}  // namespace testing_support
