/*
 * Counts up from 1 for the whole run: 1, 2, 3.
 */
#include "DialogIds.h"

namespace DialogIds {

int32_t Next() {
    static int32_t last = 0;
    return ++last;
}

}  // namespace DialogIds
