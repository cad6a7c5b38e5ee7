#pragma once

#include <string>
#include <string_view>

#include "MailerFormValues.h"
#include "PrintPage.h"

namespace vell3 {

// The base print font the main window holds: "Arial", regular, black. Its
// size does not matter; every item sets its own.
struct BasePrintFont {
    std::string face = "Arial";
    int pointSize = 10;
};

// Rotations of the form's texts and barcodes, in tenths of a degree.
inline constexpr int kUpsideDown = 1800;
inline constexpr int kQuarterLeft = 2700;

inline constexpr const char* kOcrFace = "OCR A Extended";
inline constexpr const char* kExtraLabelYes = "Yes";
// The two addresses the extra label can carry.
inline constexpr const char* kExtraLabelAddressedTo = "Addressed To";
inline constexpr const char* kExtraLabelYourAddress = "Your Name and Address";

// Device height of a font size: -(points x dpi / 72), halves away from zero.
int FontHeightFor(int points, int dpiY);

// One value of the printer resolution scaled by a length in thousandths of an
// inch, rounded with halves to the even neighbour, as the barcode profiles do.
int ScaledByMils(int dpi, int mils);

// The state of one page being drawn on the mailer form, and the operations
// that place its items. Positions are inches from the paper's top-left corner
// as it lies in the printer.
class MailerPageDrawing {
public:
    MailerPageDrawing(PrintPage& page, int alignX, int alignY);

    // Takes the resolution and printable offsets from the page and makes the
    // base font the current one.
    void SetUpPrintFont(const BasePrintFont& baseFont);

    // Device units of a page position: one alignment step is 3 device units
    // whatever the resolution.
    int ToDeviceX(double x) const;
    int ToDeviceY(double y) const;

    // Sets the size of the current font, then the rotated font of that height.
    void SetFontSize(int points);
    void SelectRotatedFont(int angle, const std::string& face);
    void RestoreBaseFont();

    // The two Code 128 symbols of LabelText and its five human-readable copies.
    void DrawLabelBarcodes();
    // The IMpb label of a 22-digit tracking number at the form's two barcode
    // places: the GS1-128 symbol routed to `routingZip` (the recipient's five
    // or nine ZIP digits; empty: no routing, for a label printed before its
    // recipient is known), the banner above it and the grouped number below
    // it as the form is read, and the grouped number on the two side stubs
    // (ImpbLabelLayout.h says where). Throws UserError when the page's
    // resolution cannot give the narrow bar its width.
    void DrawImpbLabel(const std::string& trackingNumber, const std::string& routingZip);
    // The POSTNET symbols of the two ZIP codes and, on the extra label, of the
    // recipient's.
    void DrawZipBarcodes(const std::string& senderZip, const std::string& recipientZip,
                         const std::string& printExtraLabel, const std::string& extraLabel);
    // Every text item of the form.
    void DrawFormText(const MailerFormValues& values);

    int PrinterDpiX() const { return dpiX_; }
    int PrinterDpiY() const { return dpiY_; }
    double PrintableOffsetX() const { return offsetX_; }
    double PrintableOffsetY() const { return offsetY_; }
    const std::string& BaseFontFace() const { return baseFontFace_; }
    const PrintFont& SavedBaseFont() const { return savedBaseFont_; }

    std::string LabelText;

private:
    // Draws a text at a page position; an empty text draws nothing.
    void TextAt(double x, double y, std::string_view text);
    // A fee or total drawn so that it ends at x = 0.30 when the sheet is read.
    void AmountAt(double y, std::string_view text);

    PrintPage& page_;
    int alignX_;
    int alignY_;
    int dpiX_ = 0;
    int dpiY_ = 0;
    double offsetX_ = 0;
    double offsetY_ = 0;
    std::string baseFontFace_;
    PrintFont savedBaseFont_;
};

// Prints one mailer as one print document of one page and returns the grouped
// label number (barcode mode) or the grouped mailer number (pre-printed mode):
// five groups of the legacy number, the IMpb number in groups of four. In
// barcode mode with IMpb numbers the label is built from the Mailer ID, the
// service type code and the IMpb serial and routed to the recipient's ZIP,
// which must then be 5 digits or ZIP+4 (else UserError). A document that
// fails part-way is aborted and the error passed on.
std::string PrintMailerForm(PrintPage& page, const MailerFormValues& values, bool printBarCode,
                            const BasePrintFont& baseFont);

// The drawing of PrintMailerForm on a page that is already begun; for output
// that gathers several mailers in one document.
std::string DrawMailerPage(PrintPage& page, const MailerFormValues& values, bool printBarCode,
                           const BasePrintFont& baseFont);

// Pre-prints the label barcodes on blank mailers, one print document per
// label, from the starting serial counting up (99999999 is followed by
// 00000001). Nothing happens for a count of 0 or less. `newPage` gives the page
// of each label's document.
template <typename PageFactory>
void PrintBarCodeLabels(int count, const std::string& customerId, const std::string& serial,
                        int alignX, int alignY, const BasePrintFont& baseFont,
                        PageFactory&& newPage);

// One label page of PrintBarCodeLabels; returns the serial of the next label.
std::string PrintBarCodeLabel(PrintPage& page, const std::string& customerId,
                              const std::string& serial, int alignX, int alignY,
                              const BasePrintFont& baseFont);

// One IMpb label page of Print Bar Codes: the label of the Mailer ID, service
// type code and serial without ZIP routing (no recipient is known yet), in a
// print document of its own. Returns the grouped tracking number; throws
// UserError for values that build no IMpb number.
std::string PrintImpbBarCodeLabel(PrintPage& page, const std::string& mailerId,
                                  const std::string& serviceType, const std::string& serial,
                                  int alignX, int alignY, const BasePrintFont& baseFont);

template <typename PageFactory>
void PrintBarCodeLabels(int count, const std::string& customerId, const std::string& serial,
                        int alignX, int alignY, const BasePrintFont& baseFont,
                        PageFactory&& newPage) {
    std::string next = serial;
    for (int i = 0; i < count; ++i) {
        auto page = newPage();
        next = PrintBarCodeLabel(*page, customerId, next, alignX, alignY, baseFont);
    }
}

} // namespace vell3
