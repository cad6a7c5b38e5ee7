/*
 * Prepares what the report benchmarks run on: a mailing log written through the table engine, a
 * callback that draws a report's first page into a page-sized image, and a choice of Qt's
 * offscreen platform. The log must be written before a report opens it, and UseOffscreenPlatform
 * must run before the QGuiApplication is made, as the scaling benchmark does.
 */
#include "BenchReportSupport.h"

#include "DbfDate.h"
#include "LogReportRun.h"
#include "ReportRenderer.h"
#include "TTzDbf.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace vell3::bench {

void WriteBenchLog(const std::string& path, int rows) {
    vell3::tables::TTzDbf log("BenchLog");
    vell3::report::ConfigureLogTable(log, path);
    log.Open();
    // A refused lock ends the whole process with status 1, so nothing goes on to time a log that
    // was never written.
    if (!log.ALock()) {
        std::fprintf(stderr, "no append lock on %s\n", path.c_str());
        std::exit(1);
    }
    for (int i = 0; i < rows; ++i) {
        // In 64 bits: i * 7919 passes the range of int from 271,183 rows on,
        // and the names of a large log would then differ in kind from a
        // small one's (negative numbers, sharing longer beginnings).
        const long long scattered = static_cast<long long>(i) * 7919;
        char number[32];
        // For i = 2 this gives "7112 3456 7802 5838 0002", since 2 * 7919 = 15838.
        std::snprintf(number, sizeof number, "7112 3456 78%02d %04lld %04d", i % 97,
                      scattered % 10000, i % 10000);
        log.ClearRecord();
        // With 100000 rows, record 1 is named Recipient 7919, so neighbouring records get names
        // far apart.
        log.SetField("sentname0", "Recipient " + std::to_string(scattered % rows));
        log.SetField("sentname1", "Attn: Legal Department");
        log.SetField("sentname2", std::to_string(100 + i % 900) + " Main Street");
        log.SetField("city", "Springfield");
        log.SetField("state", "IL");
        // The product is taken modulo 89999 before 10000 is added, so every zip lies from 10000 to
        // 99998.
        log.SetField("zip", std::to_string(10000 + static_cast<long long>(i) * 31 % 89999));
        log.SetField("mailernum", number);
        log.SetField("postage", "      0.69");
        log.SetField("certified", "      4.40");
        // Every third row adds the 5.60 fee: 0.69 + 4.40 + 5.60 + 3.55 = 14.24, against 8.64
        // without it.
        log.SetField("restricted", i % 3 == 0 ? "      5.60" : " ");
        log.SetField("return", "      3.55");
        log.SetField("total", i % 3 == 0 ? "     14.24" : "      8.64");
        log.SetField("comments", "Notice of default");
        log.SetField("re", "Lease 12B");
        // Days stop at 28, so every date is valid in every month; years run from 2020 to 2025.
        const vell3::tables::DbfDate date{2020 + i % 6, 1 + i % 12, 1 + i % 28};
        log.SetField("rdate", vell3::tables::ShortString(vell3::tables::FormatShortDate(date)));
        log.AppendRec();
    }
    log.UnLock();
    log.Close();
}

void DrawFirstPageAsPreview(report::ReportRenderer& renderer) {
    // 816 by 1056 pixels is 8.5 by 11 inches at 96 dpi.
    QImage page(816, 1056, QImage::Format_RGB32);
    page.setDotsPerMeterX(3780); // 96 dpi
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Only page 0 is drawn and the image is then dropped, so what is timed is the drawing itself.
    renderer.DrawPage(0, painter);
}

void UseOffscreenPlatform() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

} // namespace vell3::bench
