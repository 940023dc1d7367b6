/*
 * Registers the probe component and supplies its float handler.
 */
#include "platform/ui/ui_test_util.h"

#include <sstream>

namespace ui_test {

PURRO_REGISTER_COMPONENT(UITestProbe)

void UITestProbe::Amount(float f) {
    // A stream writes 0.5 as "Amount:0.5", where std::to_string would give 0.500000.
    std::ostringstream s;
    s << "Amount:" << f;
    calls.push_back(s.str());
}

}  // namespace ui_test
