#pragma once

// Several programs handing out numbers at once, as real processes: each child
// writes the numbers it was handed to a file of its own in `folder`, and the
// parent gathers them once every child has ended.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace vell3::test {

// Runs `programs` children at once; child p hands out its numbers through
// `numbers(p)` (an exception there fails the child). Returns the numbers of
// all children; a child that failed is a test failure.
inline std::vector<std::string>
NumbersOfProgramsAtOnce(int programs,
                        const std::function<std::vector<std::string>(int program)>& numbers,
                        const TempFolder& folder) {
    const auto usedFile = [&](int p) { return folder.File("used-by-" + std::to_string(p)); };
    std::vector<pid_t> children;
    for (int p = 0; p < programs; ++p) {
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            break;
        }
        if (child == 0) {
            std::ostringstream used;
            try {
                for (const std::string& number : numbers(p)) {
                    used << number << '\n';
                }
            } catch (...) {
                ::_exit(1);
            }
            WriteFile(usedFile(p), used.str());
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> all;
    for (int p = 0; p < static_cast<int>(children.size()); ++p) {
        std::istringstream lines(ReadFile(usedFile(p)));
        for (std::string line; std::getline(lines, line);) {
            all.push_back(line);
        }
    }
    return all;
}

// The numbers, each expected once.
inline std::set<std::string> ExpectEachOnce(const std::vector<std::string>& numbers) {
    std::set<std::string> once;
    for (const std::string& number : numbers) {
        EXPECT_TRUE(once.insert(number).second) << number << " handed out twice";
    }
    return once;
}

} // namespace vell3::test
