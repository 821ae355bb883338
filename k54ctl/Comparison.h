#pragma once
// Two configurations compared as load writes one over the other: the address, the speed and the
// protocol count only when asked for (--with-address), so that a clone loaded without them compares
// equal; those that differ are kept aside, for a note.
#include <vector>

#include "config/files/ConfigDiff.h"

namespace k54::ctl {

struct Comparison {
    std::vector<Difference> differing;  // in register order, each from the first image to the second
    std::vector<Difference> leftOut;    // the link rows that differ but were not compared
};

Comparison compareConfigurations(const RegisterImage& first, const RegisterImage& second, bool withAddress);

}  // namespace k54::ctl
