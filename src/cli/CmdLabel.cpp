#include "CliFailures.h"
#include "Commands.h"
#include "ImpbNumber.h"
#include "LabelNumber.h"

#include <iostream>

namespace vell3::cli {

namespace {

constexpr const char* kUsage = "usage: vell3-cli label CUSTID SERIAL\n"
                               "       vell3-cli label --impb MAILERID STC SERIAL\n"
                               "       vell3-cli label --check NUMBER\n";

// A number, or what is wrong with it on standard error and status 1.
int Answer(const ImpbResult& result, bool grouped) {
    if (!result) {
        std::cerr << result.Message() << '\n';
        return kExitError;
    }
    std::cout << result.Value() << '\n';
    if (grouped) {
        std::cout << GroupImpbNumber(result.Value()) << '\n';
    }
    return kExitOk;
}

} // namespace

// vell3-cli label CUSTID SERIAL: the legacy label number and its grouped form.
// vell3-cli label --impb MAILERID STC SERIAL: the IMpb tracking number and its
// grouped form. vell3-cli label --check NUMBER: the tracking number of a form
// number as typed (blanks, in one argument or several) or scanned ("420" and
// the ZIP in front, a GS between).
int RunLabel(CliContext& context) {
    const auto& args = context.args;
    if (args.size() == 4 && args[0] == "--impb") {
        return Answer(BuildImpbNumber(args[1], args[2], args[3]), true);
    }
    if (args.size() >= 2 && args[0] == "--check") {
        std::string typed = args[1];
        for (std::size_t i = 2; i < args.size(); ++i) {
            typed += ' ' + args[i];
        }
        return Answer(ReadImpbFormNumber(typed), false);
    }
    if (args.size() != 2) {
        return UsageFailure(kUsage);
    }
    std::string customerId = args[0];
    std::erase(customerId, '-');
    const std::string number = BuildLabelNumber(customerId, args[1]);
    std::cout << number << '\n' << GroupLabelNumber(number) << '\n';
    return kExitOk;
}

} // namespace vell3::cli
