#pragma once

#include <string>
#include <variant>

#include "convert/OptionRules.h"

namespace corvalen::convert {

// The options of a whole mail, checked by the rules of one picture's, with
// the mail's own defaults: the email layout, and the whole mail's budget
// (mailDefaultMaxBytes) in place of one table's. The alt text is each
// <img>'s own, so none is taken here.
std::variant<CheckedOptions, std::string> checkMailOptions(OptionTexts texts, const OptionNames& names);

// "--alt TEXT does not go with a mail: each picture's table takes its <img>'s alt"
std::string altInMail(const std::string& option);

} // namespace corvalen::convert
