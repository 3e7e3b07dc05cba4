/*
 * Fills in the mail's defaults, the email layout and the mail-wide byte budget, before the
 * single-picture option checks.
 */
#include "convert/mail/MailOptions.h"

#include "convert/mail/MailConversion.h"

namespace corvalen::convert {

std::variant<CheckedOptions, std::string> checkMailOptions(OptionTexts texts, const OptionNames& names)
{
    // An alt text given at all is refused before any other check.
    if (texts.alt)
        return altInMail(names.alt);
    if (!texts.layout)
        texts.layout = "email";
    if (!texts.maxBytes)
        texts.maxBytes = std::to_string(mailDefaultMaxBytes);
    return checkOptions(texts, names);
}

std::string altInMail(const std::string& option)
{
    return option + " does not go with a mail: each picture's table takes its <img>'s alt";
}

} // namespace corvalen::convert
