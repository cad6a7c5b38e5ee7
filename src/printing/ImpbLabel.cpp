// The IMpb label on the mailer form and on Print Bar Codes' pages.

#include "ImpbLabelGuidance.h"
#include "ImpbLabelLayout.h"
#include "U_CertPrint.h"

#include "Code128Bitmap.h"
#include "Gs1_128.h"
#include "ImpbNumber.h"
#include "PrintMessages.h"
#include "UserError.h"

#include <algorithm>

namespace vell3 {

namespace {

// A legacy number as grouped, for the width its copies took.
constexpr std::string_view kLegacyGroupedShape = "0000 0000 0000 0000 0000";

// Returns the width of one module in dots for the resolution, or refuses it with a UserError
// giving the allowed narrow-bar range in mils.
int ModulePixelsOrThrow(int dpi) {
    if (const auto pixels = ImpbModulePixels(dpi)) {
        return *pixels;
    }
    throw UserError(ImpbResolutionMessage(dpi, kImpbNarrowBarMinMils, kImpbNarrowBarMaxMils));
}

// The fewest whole dots that cover `mils`: a least height stays met at any
// resolution (0.75" is 152.25 dots at 203 dpi, so 153).
int DotsAtLeast(int dpi, int mils) {
    constexpr int kMilsPerInch = 1000;
    // Integer ceiling division: at 300 dpi, 400 mils gives (120000 + 999) / 1000 = 120 dots.
    return (dpi * mils + kMilsPerInch - 1) / kMilsPerInch;
}

} // namespace

// Sets the module width from dpiX_ and bar heights from dpiY_, and throws before anything is drawn
// when the horizontal resolution has no module width. It draws both symbols from one encoding,
// each with its number and banner, then the two stub copies.
void MailerPageDrawing::DrawImpbLabel(const std::string& trackingNumber,
                                      const std::string& routingZip) {
    namespace at = impb_layout;
    const int module = ModulePixelsOrThrow(dpiX_);
    const std::vector<int> symbols = EncodeImpbGs1_128(routingZip, trackingNumber);
    const std::string grouped = GroupImpbNumber(trackingNumber);
    const std::string banner(kImpbCertifiedBanner);

    PrintFont bannerFont;
    bannerFont.face = baseFontFace_;
    bannerFont.height = FontHeightFor(at::kBannerPoints, dpiY_);
    bannerFont.escapement = kUpsideDown;
    bannerFont.orientation = kUpsideDown;
    bannerFont.weight = at::kBannerWeight;

    // Both symbols share the codes and module width; only the bar height differs.
    const auto symbolOf = [&](int barMils) {
        return TurnBarSymbol(
            Code128Bars(symbols, module, DotsAtLeast(dpiY_, barMils), kImpbQuietZoneMinModules), 2);
    };
    // A symbol, dot for dot, with its banner above and its number below, both
    // centred on it; a text at 180 degrees runs leftwards from its anchor.
    const auto place = [&](const BarSymbol& symbol, double x, double topY, double numberY,
                           double bannerY) {
        const int left = ToDeviceX(x);
        page_.DrawBars(left, ToDeviceY(topY), symbol.width, symbol.height, symbol);
        const int centre = left + symbol.width / 2;
        SetFontSize(at::kNumberPoints);
        SelectRotatedFont(kUpsideDown, kOcrFace);
        page_.DrawText(centre + page_.TextWidth(grouped) / 2, ToDeviceY(numberY), grouped);
        page_.SelectFont(bannerFont);
        page_.DrawText(centre + page_.TextWidth(banner) / 2, ToDeviceY(bannerY), banner);
    };
    const BarSymbol large = symbolOf(at::kLargeBarMils);
    // Width in inches, used to end the symbol where the legacy one ended. At 300 dpi with 4-dot
    // modules, 187 modules is 748 dots, or 2.49", so x = 3.12 - 2.49 = 0.63. A 264-module symbol
    // is 3.52", so x is clamped to 0.30.
    const double largeWidth = static_cast<double>(large.width) / dpiX_;
    place(large, std::max(at::kLargeMinX, at::kLargeLegacyEndX - largeWidth), at::kLargeTopY,
          at::kLargeNumberY, at::kLargeBannerY);
    // The small symbol keeps its left edge at every width and grows rightward.
    place(symbolOf(at::kSmallBarMils), at::kSmallX, at::kSmallTopY, at::kSmallNumberY,
          at::kSmallBannerY);

    SetFontSize(at::kSidePoints);
    SelectRotatedFont(kQuarterLeft, kOcrFace);
    TextAt(at::kSideX, at::kSideY, grouped);
    SetFontSize(at::kStubPoints);
    SelectRotatedFont(kQuarterLeft, kOcrFace);
    // Dots by which this number is wider than a grouped legacy number in the stub font. The start
    // is moved back by that amount so the text ends where the legacy copy did. A narrower number
    // is not moved.
    const int longer = page_.TextWidth(grouped) - page_.TextWidth(kLegacyGroupedShape);
    page_.DrawText(ToDeviceX(at::kStubX), ToDeviceY(at::kStubEndOfLegacyY) - std::max(0, longer),
                   grouped);
}

std::string PrintImpbBarCodeLabel(PrintPage& page, const std::string& mailerId,
                                  const std::string& serviceType, const std::string& serial,
                                  int alignX, int alignY, const BasePrintFont& baseFont) {
    // Built before BeginDocument, so an invalid number throws without opening a print job.
    const std::string tracking = BuildImpbNumber(mailerId, serviceType, serial).ValueOrThrow();
    page.BeginDocument();
    try {
        MailerPageDrawing drawing(page, alignX, alignY);
        drawing.SetUpPrintFont(baseFont);
        drawing.LabelText = tracking;
        // An empty routing ZIP gives the unrouted symbol.
        drawing.DrawImpbLabel(tracking, {});
        drawing.RestoreBaseFont();
        page.EndDocument();
    } catch (...) {
        page.AbortDocument();
        throw;
    }
    return GroupImpbNumber(tracking);
}

} // namespace vell3
