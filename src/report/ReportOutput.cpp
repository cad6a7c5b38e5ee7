#include "ReportOutput.h"

#include "CairoPdfCanvas.h"
#include "ReportRenderer.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>

namespace vell3::report {

bool RenderPages(ReportRenderer& renderer, QPagedPaintDevice& device, int fromPage, int toPage,
                 const std::function<bool(int page)>& progress,
                 const std::function<void()>& abortJob) {
    const int count = renderer.PageCount();
    const int first = fromPage > 0 ? std::min(fromPage, count) : 1;
    const int last = toPage > 0 ? std::min(toPage, count) : count;
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    for (int page = first; page <= last; ++page) {
        if (progress && !progress(page)) {
            if (abortJob) {
                abortJob();
            }
            painter.end();
            return false;
        }
        if (page != first) {
            device.newPage();
        }
        painter.save();
        renderer.DrawPage(page - 1, painter);
        painter.restore();
    }
    return painter.end();
}

bool WriteReportPdf(ReportRenderer& renderer, const QString& path, QString* error) {
    // The document goes to a file of its own beside the target and replaces
    // it only once whole: a run that fails or is killed leaves any earlier
    // file at the path as it was, never a part of the new one.
    // Only a regular file (or a link to one) is replaced so: a device or a
    // folder at the path would be swapped for a plain file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        if (error != nullptr) {
            *error = QStringLiteral("not a regular file");
        }
        return false;
    }
    QSaveFile file(path);
    const auto fail = [&] {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    };
    // Unbuffered: the writer buffers, and sees at once what the device took.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return fail();
    }
    CairoPdfCanvas canvas(file);
    const QSizeF paper = renderer.PageLayout().fullRect(QPageLayout::Point).size();
    for (int page = 0; page < renderer.PageCount(); ++page) {
        canvas.BeginPage(paper);
        renderer.DrawPage(page, canvas);
        canvas.EndPage();
    }
    if (!canvas.Finish(renderer.Definition().name, QStringLiteral("Vell3 Certified Mail"),
                       QDateTime::currentDateTime())) {
        // Never committed: a write that came up short leaves no error on the
        // file itself, and the rename would put a part of the report in place.
        file.cancelWriting();
        if (error != nullptr) {
            *error = canvas.Error();
        }
        return false;
    }
    if (!file.commit()) {
        return fail();
    }
    return true;
}

} // namespace vell3::report
