/*
 * Looks an identifier up in FINDINGS; for an unknown one `kind` stays unchanged.
 */
#include "analysis/finding.h"

bool FindingOfIdentifier(std::string_view identifier, FindingKind& kind) {
    for (const FindingRow& row : FINDINGS) {
        if (identifier != row.Identifier) continue;
        kind = row.Kind;
        return true;
    }
    return false;
}
