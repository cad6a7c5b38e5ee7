/*
 * Draws a certified mailer on a PrintPage. Positions given in inches on the form become device
 * units through the page's resolution and printable-area offset, plus an alignment nudge, and font
 * sizes come from points. MailerPageDrawing holds that state; SetUpPrintFont must run before any
 * drawing, and LabelText carries the label number into the barcode and text steps. DrawMailerPage
 * picks an IMpb label, a Code 128 label or no barcode, draws the ZIP barcodes and the form's
 * texts, and returns the grouped label number. PrintMailerForm and PrintBarCodeLabel run that
 * drawing inside a begun document, which a guard then ends or aborts.
 */
#include "U_CertPrint.h"

#include "BarcodeBmp.h"
#include "ImpbNumber.h"
#include "IntegerText.h"
#include "LabelNumber.h"
#include "MailerSequence.h"
#include "PrintMessages.h"
#include "Text.h"
#include "UserError.h"
#include "Zip.h"

#include <array>
#include <cmath>

namespace vell3 {

namespace {

// Each alignment step moves a text or symbol 3 device units, whatever the resolution.
constexpr int kAlignStepUnits = 3;
constexpr double kPointsPerInch = 72.0;

// Barcode profiles in thousandths of an inch.
constexpr int kLabelModuleMils = 15;
constexpr int kLabelLargeHeightMils = 750;
constexpr int kLabelSmallHeightMils = 400;
constexpr int kLabelWidthMils = 2500;
constexpr int kZipBarMils = 23;
constexpr int kZipHeightMils = 140;

// The x at which every right-aligned amount ends.
constexpr double kAmountEndX = 0.30;

// y of the five lines of an address block.
using LineYs = std::array<double, 5>;
constexpr LineYs kSenderBlockYs = {4.85, 4.70, 4.55, 4.40, 4.25};
constexpr LineYs kSenderStubYs = {3.45, 3.30, 3.15, 3.00, 2.85};
constexpr LineYs kRecipientBlockYs = {6.60, 6.45, 6.30, 6.15, 6.00};
constexpr LineYs kRecipientLowerYs = {1.35, 1.20, 1.05, 0.90, 0.75};
constexpr LineYs kReceiptRecipientYs = {2.13, 2.03, 1.93, 1.83, 1.73};
// For the quarter-turned copy down the side, the lines step along x rather than y, and all of them
// are drawn at y 3.80.
constexpr LineYs kSideSenderXs = {7.70, 7.55, 7.40, 7.25, 7.10};
constexpr std::array<double, 4> kFeeYs = {1.43, 1.33, 1.23, 1.13};
constexpr std::array<const char*, 4> kFeeCaptions = {"Postage", "Certified Fee", "Return Receipt",
                                                     "Restricted"};

// A ZIP code longer than five characters (ZIP+4) starts further left, so that
// both forms end at the same place.
constexpr double kZip4X = 3.56;
constexpr double kZip5X = 4.48;
// The same pair of positions, for the recipient's ZIP barcode on the extra label.
constexpr double kExtraZip4X = 0.15;
constexpr double kExtraZip5X = 1.08;

// Upper-casing for the address blocks, letters a to z only.
std::array<std::string, 5> Upper(const std::array<std::string, 5>& lines) {
    std::array<std::string, 5> result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        result[i] = ToUpperAscii(lines[i]);
    }
    return result;
}

// Counts the code points Utf8ToU32 gives, so a character of several bytes counts once.
std::size_t CharacterCount(std::string_view text) {
    return Utf8ToU32(text).size();
}

// Ends or aborts the document however the drawing ends.
class DocumentGuard {
public:
    explicit DocumentGuard(PrintPage& page) : page_(page) {}
    DocumentGuard(const DocumentGuard&) = delete;
    DocumentGuard& operator=(const DocumentGuard&) = delete;
    ~DocumentGuard() {
        // Reached when End was never called, and also when EndDocument threw, since ended_ is set
        // only after it returns.
        if (!ended_) {
            page_.AbortDocument();
        }
    }
    void End() {
        page_.EndDocument();
        ended_ = true;
    }

private:
    PrintPage& page_;
    bool ended_ = false;
};

} // namespace

int FontHeightFor(int points, int dpiY) {
    // The negative height selects by character height. 10 points at 600 dpi gives -(6000 / 72) =
    // -83.33, rounded to -83; 11 points gives -91.67, rounded to -92.
    return static_cast<int>(std::lround(-(points * dpiY / kPointsPerInch)));
}

// std::nearbyint follows the current rounding mode; under the default, halves go to the even
// neighbour, so 4.5 gives 4 and 5.5 gives 6.
int ScaledByMils(int dpi, int mils) {
    // Integer product first, so that 300 dpi x 15 mils is exactly 4.5.
    return static_cast<int>(std::nearbyint(static_cast<double>(dpi) * mils / 1000.0));
}

MailerPageDrawing::MailerPageDrawing(PrintPage& page, int alignX, int alignY)
    : page_(page), alignX_(alignX), alignY_(alignY) {}

void MailerPageDrawing::SetUpPrintFont(const BasePrintFont& baseFont) {
    dpiX_ = page_.DpiX();
    dpiY_ = page_.DpiY();
    // The offsets are kept in inches: 150 units at 600 dpi is 0.25 inch, which ToDeviceX subtracts
    // from each form position.
    offsetX_ = static_cast<double>(page_.PhysicalOffsetX()) / dpiX_;
    offsetY_ = static_cast<double>(page_.PhysicalOffsetY()) / dpiY_;
    PrintFont font;
    font.face = baseFont.face;
    font.height = FontHeightFor(baseFont.pointSize, dpiY_);
    page_.SelectFont(font);
    // Both are kept so that later steps can go back to the base face, at the base size, after
    // rotated fonts have replaced it.
    baseFontFace_ = font.face;
    savedBaseFont_ = font;
}

int MailerPageDrawing::ToDeviceX(double x) const {
    // For example, x = 4.5 with a 0.25-inch offset at 600 dpi gives 4.25 x 600 = 2550, and alignX
    // = -1 moves it 3 units to 2547. trunc goes toward zero, including for positions left of the
    // printable area.
    return static_cast<int>(std::trunc((x - offsetX_) * dpiX_)) + kAlignStepUnits * alignX_;
}

int MailerPageDrawing::ToDeviceY(double y) const {
    return static_cast<int>(std::trunc((y - offsetY_) * dpiY_)) + kAlignStepUnits * alignY_;
}

void MailerPageDrawing::SetFontSize(int points) {
    // The rest of the current font, rotation included, carries over; only the height changes.
    PrintFont font = page_.CurrentFont();
    font.height = FontHeightFor(points, dpiY_);
    page_.SelectFont(font);
}

void MailerPageDrawing::SelectRotatedFont(int angle, const std::string& face) {
    // Only the height carries over; weight, italic and the rest are reset.
    PrintFont font;
    font.face = face;
    font.height = page_.CurrentFont().height;
    font.escapement = angle;
    font.orientation = angle;
    page_.SelectFont(font);
}

void MailerPageDrawing::RestoreBaseFont() {
    page_.SelectFont(savedBaseFont_);
}

void MailerPageDrawing::TextAt(double x, double y, std::string_view text) {
    // An empty text draws nothing, so optional fields that are left blank leave no item on the
    // page.
    if (!text.empty()) {
        page_.DrawText(ToDeviceX(x), ToDeviceY(y), text);
    }
}

void MailerPageDrawing::AmountAt(double y, std::string_view text) {
    const std::string trimmed = Trim(text);
    if (!trimmed.empty()) {
        // The callers draw in an upside-down font, so a text runs toward smaller x from the point
        // where it starts. Starting it one text width right of kAmountEndX makes it end there,
        // whatever its length.
        page_.DrawText(ToDeviceX(kAmountEndX) + page_.TextWidth(trimmed), ToDeviceY(y), trimmed);
    }
}

void MailerPageDrawing::DrawLabelBarcodes() {
    TBarcodeBmp barcode;
    // At 600 dpi the module is 9 dots, the tall symbol 450 dots high, and the stretched width 1500
    // dots; at 300 dpi the 4.5-dot module becomes 4.
    barcode.SetScale(ScaledByMils(dpiX_, kLabelModuleMils));
    barcode.SetHeight(ScaledByMils(dpiY_, kLabelLargeHeightMils));
    barcode.SetInterpret(false);
    barcode.SetBarcodeType(bcCode128);
    barcode.SetBarcodeText(LabelText);
    barcode.SetRotate(bcRotate180);
    // The symbol is stretched across 2.5 inches whatever the resolution.
    const int width = ScaledByMils(dpiX_, kLabelWidthMils);
    const auto drawAt = [&](double x, double y) {
        // Bars() is read at each draw, so the second draw picks up the height set in between.
        const BarSymbol& symbol = barcode.Bars();
        page_.DrawBars(ToDeviceX(x), ToDeviceY(y), width, symbol.height, symbol);
    };
    drawAt(0.62, 4.10);
    // The second copy is the same number in a shorter symbol.
    barcode.SetHeight(ScaledByMils(dpiY_, kLabelSmallHeightMils));
    drawAt(2.60, 2.06);

    // The barcodes encode LabelText as it stands, while the readable copies show it in groups.
    const std::string grouped = GroupLabelNumber(LabelText);
    SetFontSize(11);
    SelectRotatedFont(kUpsideDown, kOcrFace);
    TextAt(2.98, 4.02, grouped);
    TextAt(4.96, 1.98, grouped);
    SetFontSize(10);
    SelectRotatedFont(kUpsideDown, kOcrFace);
    TextAt(4.50, 2.80, grouped);
    SelectRotatedFont(kQuarterLeft, kOcrFace);
    TextAt(7.91, 3.80, grouped);
    SetFontSize(8);
    SelectRotatedFont(kQuarterLeft, kOcrFace);
    TextAt(8.10, 1.76, grouped);
}

void MailerPageDrawing::DrawZipBarcodes(const std::string& senderZip,
                                        const std::string& recipientZip,
                                        const std::string& printExtraLabel,
                                        const std::string& extraLabel) {
    TBarcodeBmp barcode;
    barcode.SetBarcodeType(bcPOSTNET);
    barcode.SetInterpret(true);
    barcode.SetHeight(ScaledByMils(dpiY_, kZipHeightMils));
    barcode.SetScale(ScaledByMils(dpiX_, kZipBarMils));
    barcode.SetRotate(bcRotate180);
    // Pixel for pixel: the frame's own size.
    const auto drawAt = [&](double x, double y) {
        const BarSymbol& symbol = barcode.Bars();
        page_.DrawBars(ToDeviceX(x), ToDeviceY(y), symbol.width, symbol.height, symbol);
    };
    // The position depends on the length, so a ZIP+4 starts further left and both forms end at the
    // same place.
    barcode.SetBarcodeText(recipientZip);
    drawAt(CharacterCount(recipientZip) > 5 ? kZip4X : kZip5X, 5.63);
    barcode.SetBarcodeText(senderZip);
    drawAt(CharacterCount(senderZip) > 5 ? kZip4X : kZip5X, 3.83);
    // Only an extra label addressed to the recipient gets a ZIP barcode; a label for the sender
    // gets none.
    if (printExtraLabel == kExtraLabelYes && extraLabel == kExtraLabelAddressedTo) {
        barcode.SetBarcodeText(recipientZip);
        drawAt(barcode.BarcodeText().size() > 5 ? kExtraZip4X : kExtraZip5X, 5.63);
    }
}

void MailerPageDrawing::DrawFormText(const MailerFormValues& values) {
    // By this point the caller has already put LabelText in its grouped form.
    const std::string grouped = LabelText;
    const auto sender = values.SenderLines();
    const auto recipient = values.RecipientLines();
    const auto senderUpper = Upper(sender);
    const auto recipientUpper = Upper(recipient);
    // No RE entry, no RE item: a bare "RE: " would stand on the form.
    const std::string re = values.ReText.empty() ? std::string() : "RE: " + values.ReText;
    const auto block = [&](double x, const LineYs& ys, const std::array<std::string, 5>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            TextAt(x, ys[i], lines[i]);
        }
    };

    SetFontSize(14);
    SelectRotatedFont(kUpsideDown, kOcrFace);
    // The restricted-delivery mark is drawn only for exactly "Y".
    if (values.RestrictedMark == "Y") {
        TextAt(3.99, 3.30, "X");
    }

    SetFontSize(10);
    SelectRotatedFont(kUpsideDown, kOcrFace);
    block(6.20, kSenderBlockYs, senderUpper);
    block(7.65, kSenderStubYs, senderUpper);
    block(6.20, kRecipientBlockYs, recipientUpper);
    block(5.20, kRecipientLowerYs, recipientUpper);
    if (values.PrintExtraLabel == kExtraLabelYes) {
        // The extra label shows the recipient when it is addressed to them, and the sender
        // otherwise.
        block(2.80, kRecipientBlockYs,
              values.ExtraLabel == kExtraLabelAddressedTo ? recipientUpper : senderUpper);
    }
    TextAt(6.20, 5.15, re);

    SetFontSize(10);
    SelectRotatedFont(kQuarterLeft, kOcrFace);
    for (std::size_t i = 0; i < senderUpper.size(); ++i) {
        TextAt(kSideSenderXs[i], 3.80, senderUpper[i]);
    }
    TextAt(8.21, 3.80, re);
    TextAt(8.06, 3.80, values.CommentText);

    // The receipt stub, in the base face.
    RestoreBaseFont();
    // SelectRotatedFont keeps only the height, so the restored base font contributes its face and
    // SetFontSize gives the size.
    SetFontSize(6);
    SelectRotatedFont(kUpsideDown, baseFontFace_);
    TextAt(1.47, 3.17, grouped);
    TextAt(1.45, 2.88, values.SenderLine1);
    TextAt(1.45, 2.78, re);
    TextAt(1.45, 2.68, values.CommentText);
    // The stub shows the recipient as entered, not upper-cased.
    block(1.45, kReceiptRecipientYs, recipient);
    const std::array<const std::string*, 4> fees = {&values.PostageText, &values.CertFeeText,
                                                    &values.ReturnText, &values.RestrictedText};
    for (std::size_t i = 0; i < fees.size(); ++i) {
        // The amounts end at kAmountEndX, on the same ys as their captions, which start at 1.45.
        AmountAt(kFeeYs[i], *fees[i]);
    }
    for (std::size_t i = 0; i < kFeeCaptions.size(); ++i) {
        TextAt(1.45, kFeeYs[i], kFeeCaptions[i]);
    }

    RestoreBaseFont();
    SetFontSize(8);
    SelectRotatedFont(kUpsideDown, baseFontFace_);
    TextAt(1.20, 3.30, "RECEIPT");
    TextAt(1.60, 3.02, "FROM:");
    TextAt(1.60, 2.28, "SEND TO:");
    TextAt(1.60, 1.58, "FEES:");
    TextAt(1.60, 0.98, "TOTAL");
    TextAt(1.50, 0.78, "POSTMARK OR DATE");
    AmountAt(0.98, "$ " + Trim(values.TotalText));
}

std::string DrawMailerPage(PrintPage& page, const MailerFormValues& values, bool printBarCode,
                           const BasePrintFont& baseFont) {
    // The alignment texts are parsed once the document has begun, so a bad value throws and the
    // guard aborts the page.
    MailerPageDrawing drawing(page, ParseIntegerOrThrow(values.AlignX),
                              ParseIntegerOrThrow(values.AlignY));
    drawing.SetUpPrintFont(baseFont);
    const bool impb = EqualsNoCase(values.LabelFormat, kLabelFormatImpb);
    std::string routing;
    if (printBarCode && impb) {
        drawing.LabelText =
            BuildImpbNumber(values.NumberSource, values.ServiceType, values.SerialSource)
                .ValueOrThrow();
        // An IMpb label needs the recipient's routing ZIP; if there is none, nothing is printed
        // and the message names the ZIP as it was entered.
        const auto zip = ZipRoutingDigits(values.RecipientZip);
        if (!zip) {
            throw UserError(ImpbRecipientZipMessage(values.RecipientZip));
        }
        routing = *zip;
    } else if (printBarCode) {
        drawing.LabelText = BuildLabelNumber(values.NumberSource, values.SerialSource);
        // In IMpb mode the Code 128 label barcodes are not drawn.
        drawing.DrawLabelBarcodes();
    } else {
        drawing.LabelText = values.NumberSource;
    }
    // The ungrouped number is kept for the IMpb label, because LabelText is replaced by its
    // grouped form before the texts are drawn.
    const std::string number = drawing.LabelText;
    drawing.DrawZipBarcodes(values.SenderZip, values.RecipientZip, values.PrintExtraLabel,
                            values.ExtraLabel);
    drawing.LabelText = impb ? GroupImpbNumber(number) : GroupLabelNumber(number);
    drawing.DrawFormText(values);
    if (printBarCode && impb) {
        // Last, over the form's texts: nothing may cut its bars or quiet zone.
        drawing.DrawImpbLabel(number, routing);
    }
    drawing.RestoreBaseFont();
    return drawing.LabelText;
}

std::string PrintMailerForm(PrintPage& page, const MailerFormValues& values, bool printBarCode,
                            const BasePrintFont& baseFont) {
    // Begin comes before the guard, so a document that fails to start is never aborted; the pages
    // here clean up themselves when their start fails.
    page.BeginDocument();
    DocumentGuard guard(page);
    std::string grouped = DrawMailerPage(page, values, printBarCode, baseFont);
    guard.End();
    return grouped;
}

std::string PrintBarCodeLabel(PrintPage& page, const std::string& customerId,
                              const std::string& serial, int alignX, int alignY,
                              const BasePrintFont& baseFont) {
    // The number is built before the document begins, so a failure there leaves no document to
    // abort.
    const std::string label = BuildLabelNumber(customerId, serial);
    page.BeginDocument();
    DocumentGuard guard(page);
    MailerPageDrawing drawing(page, alignX, alignY);
    drawing.SetUpPrintFont(baseFont);
    drawing.LabelText = label;
    drawing.DrawLabelBarcodes();
    drawing.RestoreBaseFont();
    guard.End();
    // Returns the serial stepped by one through StepSerial, not the printed label.
    return StepSerial(serial, +1);
}

} // namespace vell3
