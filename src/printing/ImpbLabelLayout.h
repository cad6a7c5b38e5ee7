#pragma once

// Where the IMpb label stands on the mailer form. Positions are inches from
// the paper's top-left corner as it lies in the printer, like every item of
// the form; the label is turned by 180 degrees, as the legacy label is, so
// that it reads upright when the sheet is turned to be read. "Above" and
// "below" are as the form is read: above a symbol is at larger y here.
//
// The GS1-128 symbol of an IMpb label is wider than the legacy 2.5-inch
// symbol: at a narrow bar of 13.3 mils (4 dots at 300 dpi, 8 at 600) it is
// 187 modules (2.49") without routing, 242 (3.23") routed to a 5-digit ZIP
// and 264 (3.52") routed to a ZIP+4, quiet zones of ten modules included. The
// symbols are drawn dot for dot at that width, never stretched.
namespace vell3::impb_layout {

// The large symbol, on the mailer's front where the legacy symbol (L1) was:
// its frame's top edge, and its bars 0.75" high. A symbol no wider than the
// legacy one ends where that one ended (x 3.12); a wider one begins 0.30"
// from the paper's edge (its bars 0.43") and reaches further towards the
// sender's block, whose lines it covers from 24 characters on (ZIP+4; 27
// with a 5-digit ZIP): it is drawn after the form's texts, so that a long
// sender line never cuts its bars or quiet zone.
inline constexpr double kLargeTopY = 4.10;
inline constexpr double kLargeLegacyEndX = 3.12;
inline constexpr double kLargeMinX = 0.30;
inline constexpr int kLargeBarMils = 750;
// The grouped tracking number below it (where the legacy copy L3 stood) and
// the banner above it, both centred on the symbol.
inline constexpr double kLargeNumberY = 4.02;
inline constexpr double kLargeBannerY = 5.08;

// The small symbol, where the legacy small symbol (L2) began; a wider one
// reaches further, into the free band beside it. Bars 0.40" high.
inline constexpr double kSmallX = 2.60;
inline constexpr double kSmallTopY = 2.06;
inline constexpr int kSmallBarMils = 400;
// The grouped number below it (where L4 stood) and the banner above it
// (where the copy L5 stood).
inline constexpr double kSmallNumberY = 1.98;
inline constexpr double kSmallBannerY = 2.68;

// The grouped number in "OCR A Extended" below each symbol: 11 points, its
// digits about 0.1" high; the banner in the base face, bold, 10 points.
inline constexpr int kNumberPoints = 11;
inline constexpr int kBannerPoints = 10;
inline constexpr int kBannerWeight = 700;

// The copies on the side stubs, at 270 degrees as L6 and L7: the first where
// L6 stood; the second ends where the 24-character legacy copy L7 ended, so
// that the three characters more do not run into the RE line below it.
inline constexpr double kSideX = 7.91;
inline constexpr double kSideY = 3.80;
inline constexpr int kSidePoints = 10;
inline constexpr double kStubX = 8.10;
inline constexpr double kStubEndOfLegacyY = 1.76;
inline constexpr int kStubPoints = 8;

} // namespace vell3::impb_layout
