/*
 * Splits the differences between two register images into those compared and the link rows set
 * aside unless withAddress is true.
 */
#include "k54ctl/Comparison.h"

#include "config/files/ParamKeys.h"

namespace k54::ctl {

Comparison compareConfigurations(const RegisterImage& first, const RegisterImage& second, bool withAddress) {
    Comparison comparison;
    for (const Difference& d : differences(first, second, true)) {
        const bool compared = withAddress || !isLinkRow(d.row);
        (compared ? comparison.differing : comparison.leftOut).push_back(d);
    }
    return comparison;
}

}  // namespace k54::ctl
