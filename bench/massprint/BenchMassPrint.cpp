// Times `vell3-cli massprint` over an address database of 1,000 records into
// one PDF at 600 dpi, each mailer numbered, kept durable before its page goes
// out and logged, as an office would run it; and, in the same run, the
// python3-reportlab peer (bench/printing/mailer_reportlab.py) drawing 1,000
// comparable pages into one PDF. Both are timed as whole processes.

#include "AddressTable.h"
#include "AppSettings.h"
#include "SettingsFile.h"
#include "TTzDbf.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The number of records in the database, the page count handed to the peer, and the log rows
// expected for a zero exit status.
constexpr int kRecords = 1000;

void MakeDatabase(const std::string& path) {
    vell3::tables::TTzDbf table("TzDbfAddress");
    vell3::addresses::ConfigureAddressTable(table);
    table.SetDbfFileName(path);
    table.Open();
    for (int i = 0; i < kRecords; ++i) {
        table.ClearRecord();
        // Three address lines per record. Recipients are numbered 1 to 1,000, and the suite
        // repeats every 50 records.
        table.SetMField("address", {"Recipient " + std::to_string(i + 1), "4 Elm Road",
                                    "Suite " + std::to_string(i % 50)});
        table.SetField("city", "Boston");
        table.SetField("state", "MA");
        table.SetField("zip", "02134-5678");
        // Each append is made under the table's lock and released after it; a refused lock ends
        // the program with status 1.
        if (!table.ALock()) {
            std::fprintf(stderr, "append lock refused\n");
            std::exit(1);
        }
        table.AppendRec();
        table.UnLock();
    }
    table.Close();
}

// The time includes the shell and the child's start-up. Any nonzero status from std::system
// returns -1, which the callers treat as failure.
double WholeProcessSeconds(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1.0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The default folder name carries the process id, so two runs at once get separate folders.
    const std::string folder = argc > 1 ? std::string(argv[1])
                                        : (std::filesystem::temp_directory_path() /
                                           ("bench_massprint_" + std::to_string(::getpid())))
                                              .string();
    // Clearing the folder keeps an earlier run's Reports log from adding to the row count checked
    // below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    vell3::AppSettings settings;
    settings.CustID = "12-345-6789";
    settings.YourLine1 = "Ambervale Supply Co";
    settings.YourCity = "Portland";
    settings.YourState = "OR";
    settings.YourZip = "97201";
    const std::string settingsFile = folder + "/vell3.ini";
    vell3::SaveSettings(settings, settingsFile);
    const std::string database = folder + "/recipients.dbf";
    MakeDatabase(database);

    const std::string pdf = folder + "/mailers.pdf";
    // The child draws offscreen, and its output goes to /dev/null so that writing to the terminal
    // is not part of the time.
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen '") + VELL3_CLI_PATH +
                                "' --program-folder '" + folder + "' --settings '" + settingsFile +
                                "' massprint '" + database + "' --pdf '" + pdf +
                                "' --re 'Lease 12B' > /dev/null";
    const double seconds = WholeProcessSeconds(command);
    if (seconds < 0) {
        std::fprintf(stderr, "vell3-cli massprint failed\n");
        return 1;
    }
    const std::string peerPdf = folder + "/mailers-reportlab.pdf";
    // A failure of the peer is only reported; the exit status rests on the log rows alone.
    const double peerSeconds =
        WholeProcessSeconds("/usr/bin/python3 " VELL3_PEER_SCRIPT " '" + peerPdf + "' " +
                            std::to_string(kRecords) + " > /dev/null");

    vell3::tables::TTzDbf log("Log");
    log.SetDbfFileName(folder + "/Reports/report3.dbf");
    // The log is not created if the CLI never made it.
    log.SetCreateIfNotFound(false);
    log.Open();
    const auto rows = log.RecCount();
    log.Close();

    std::printf("vell3-cli massprint: %d records into one PDF (600 dpi) with logging: %.2f s "
                "(%.1f ms a mailer), %u log rows, PDF %.1f MB\n",
                kRecords, seconds, seconds * 1000.0 / kRecords, rows,
                static_cast<double>(std::filesystem::file_size(pdf)) / (1024.0 * 1024.0));
    if (peerSeconds < 0) {
        std::printf("python3-reportlab, %d comparable pages: failed\n", kRecords);
    } else {
        std::printf("python3-reportlab, %d comparable pages into one PDF: %.2f s; "
                    "program / reportlab %.2f (aim: at most 1.5)\n",
                    kRecords, peerSeconds, seconds / peerSeconds);
    }
    // A folder given on the command line is kept for inspection; the default one is removed.
    if (argc <= 1) {
        std::filesystem::remove_all(folder);
    }
    return rows == kRecords ? 0 : 1;
}
