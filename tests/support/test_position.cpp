/*
 * Holds the shared position in a function-local static, built zeroed on first call, so
 * initializers elsewhere can use it.
 */
#include "support/test_position.h"

Position& TestPosition() {
    static Position position{};
    return position;
}
