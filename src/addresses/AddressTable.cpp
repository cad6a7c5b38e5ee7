/*
 * Gives the two field lists an address database can be created with, reads the current record into
 * a RecordAddress by splitting its memo into lines, and configures a table through the shared
 * setup.
 */
#include "AddressTable.h"

#include "SharedTableSetup.h"
#include "TTzDbf.h"

#include <utility>

namespace vell3::addresses {

const std::vector<std::string>& AddressDatabaseFieldDefinitions() {
    static const std::vector<std::string> definitions{"address,M,10,0", "city,C,35,0",
                                                      "state,C,2,0", "zip,C,10,0"};
    return definitions;
}

const std::vector<std::string>& ImportedDatabaseFieldDefinitions() {
    static const std::vector<std::string> definitions{"Address,M,10,0", "City,C,20,0",
                                                      "State,C,4,0", "Zip,C,10,0"};
    return definitions;
}

RecordAddress AddressOfRecord(tables::TTzDbf& table) {
    RecordAddress address;
    const std::string memo = table.FieldAsString(kAddressField);
    std::size_t start = 0;
    // A memo ending in a line end leaves start equal to its size, and that pass takes the empty
    // text after it; an empty memo gives one empty line. Lines past the fourth are dropped.
    while (start <= memo.size() && address.lines.size() < kAddressLines) {
        const std::size_t end = memo.find('\n', start);
        std::string line = memo.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        address.lines.push_back(std::move(line));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // The memo "A\r\nB\n\n" splits into "A", "B", "", "" and ends here as "A", "B".
    while (!address.lines.empty() && address.lines.back().empty()) {
        address.lines.pop_back();
    }
    address.city = table.FieldAsString(kCityField);
    address.state = table.FieldAsString(kStateField);
    address.zip = table.FieldAsString(kZipField);
    return address;
}

void ConfigureAddressTable(tables::TTzDbf& table) {
    tables::ConfigureSharedTable(table, AddressDatabaseFieldDefinitions());
}

} // namespace vell3::addresses
