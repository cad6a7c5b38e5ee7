// Times the drawing of 1,000 mailers, each with its own label number, into one
// PDF at 600 dpi: barcodes, POSTNET symbols and every text item; then the
// python3-reportlab peer (mailer_reportlab.py) drawing the same items per page
// into a PDF of its own, in the same run.
// Usage: bench_mailer_pdf [FILE]  (the peer writes FILE with "-reportlab")

#include "BenchTiming.h"
#include "Money.h"
#include "PrintFonts.h"
#include "QPainterPage.h"
#include "U_CertPrint.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/resource.h>

#ifndef VELL3_BENCH_DIR
#error "VELL3_BENCH_DIR must name the folder of the benchmark's scripts"
#endif

namespace {
using namespace vell3::bench;

constexpr int kPages = 1000;
constexpr int kDpi = 600;

// Adds the user and system time of children that have been waited for. Since pclose waits for the
// peer, calls before popen and after pclose bracket its processor time.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Megabytes(const QString& path) {
    return static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// The total is built from the four fee texts already set, so it matches what the page prints for
// each fee.
vell3::MailerFormValues SampleMailer() {
    vell3::MailerFormValues v;
    v.SetSenderLines({"Ambervale Supply Co", "100 Harbor Way", "Portland OR 97201", "", ""});
    v.SenderZip = "97201";
    v.SetRecipientLines({"John Smith", "4 Elm Road", "Boston MA 02134-5678", "", ""});
    v.RecipientZip = "02134-5678";
    v.ReText = "Lease 12B";
    v.CommentText = "First notice";
    v.RestrictedMark = "Y";
    v.NumberSource = "123456789";
    v.PostageText = vell3::FeeFieldText("0.39");
    v.CertFeeText = vell3::FeeFieldText("2.40");
    v.ReturnText = vell3::FeeFieldText("1.85");
    v.RestrictedText = vell3::FeeFieldText("3.50");
    v.TotalText =
        vell3::FeeTotalText({v.PostageText, v.CertFeeText, v.RestrictedText, v.ReturnText});
    return v;
}

// The whole peer process: its wall and processor time; 0 when it failed.
struct PeerRun {
    // A wall time of 0 marks a failed peer.
    double wall = 0;
    double cpu = 0;
};

// The pipe is read to its end so the peer never stalls on a full pipe; its output is thrown away.
// A nonzero status from pclose counts as failure.
PeerRun RunPeer(const QString& path) {
    const std::string command = "/usr/bin/python3 " VELL3_BENCH_DIR "/mailer_reportlab.py '" +
                                path.toStdString() + "' " + std::to_string(kPages);
    const double cpuBefore = ChildrenCpuSeconds();
    const auto start = Clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::array<char, 256> buffer{};
    while (fread(buffer.data(), 1, buffer.size(), pipe) > 0) {
    }
    if (pclose(pipe) != 0) {
        return {};
    }
    // The wall time includes the Python interpreter's start-up.
    return PeerRun{Seconds(start), ChildrenCpuSeconds() - cpuBefore};
}

} // namespace

int main(int argc, char* argv[]) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    vell3::InstallPrintFontSubstitutions();
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath("vell3-bench.pdf");
    // "out.pdf" becomes "out-reportlab.pdf"; a name without ".pdf", such as "out", becomes
    // "out-reportlab".
    QString peerPath = path;
    peerPath.insert(peerPath.endsWith(QStringLiteral(".pdf")) ? peerPath.size() - 4
                                                              : peerPath.size(),
                    QStringLiteral("-reportlab"));

    vell3::MailerFormValues values = SampleMailer();
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    {
        vell3::PdfFilePage page(path, kDpi);
        page.BeginDocument();
        for (int i = 0; i < kPages; ++i) {
            char serial[16];
            // Gives "00000001" for the first page and "00001000" for the last; 16 bytes hold eight
            // digits and the terminator.
            std::snprintf(serial, sizeof serial, "%08d", i + 1);
            values.SerialSource = serial;
            // NewPage is called only before the second and later pages, so 1,000 pages take 999
            // calls.
            if (i > 0) {
                page.NewPage();
            }
            vell3::DrawMailerPage(page, values, true, vell3::BasePrintFont{});
        }
        // The document is ended inside the timed block, so writing out the PDF counts toward
        // `wall`.
        page.EndDocument();
    }
    const double wall = Seconds(start);
    const double cpu = ProcessCpuSeconds() - cpuStart;
    std::printf("%d mailer pages at %d dpi to one PDF: %.2f s (processor %.2f s, %.2f ms a "
                "page), %.2f MB, %s\n",
                kPages, kDpi, wall, cpu, wall * 1000.0 / kPages, Megabytes(path), qPrintable(path));

    const PeerRun peer = RunPeer(peerPath);
    // Unlike the massprint bench, a failed peer here makes the whole program exit with 1.
    if (peer.wall <= 0) {
        std::printf("python3-reportlab drawing the same pages: failed\n");
        return 1;
    }
    std::printf("python3-reportlab drawing the same pages (whole process): %.2f s (processor "
                "%.2f s), %.2f MB, %s\n",
                peer.wall, peer.cpu, Megabytes(peerPath), qPrintable(peerPath));
    // Each ratio is ours over the peer's; below 1 means this program was faster or its file
    // smaller.
    std::printf("program / reportlab: time %.2f (processor %.2f), PDF size %.2f\n",
                wall / peer.wall, cpu / peer.cpu, Megabytes(path) / Megabytes(peerPath));
    return 0;
}
