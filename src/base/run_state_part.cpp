/*
 * Holds one list of part pointers, created on first use so static initialisers can register safely
 * in any order.
 */
#include "base/run_state_part.h"

namespace {
std::vector<RunStatePart*>& Parts() {
    static std::vector<RunStatePart*> parts;
    return parts;
}
}  // namespace

bool RunStatePart::Register(RunStatePart& part) {
    Parts().push_back(&part);
    return true;
}

const std::vector<RunStatePart*>& RunStatePart::All() { return Parts(); }
