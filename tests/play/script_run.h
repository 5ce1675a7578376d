// Runs the real program's scripted play, `snapsum script - ARGS`, on a script given as text, and
// collects what it printed. The program is the one named by SNAPSUM_BINARY.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/temp_dir.h"

namespace snapsum::fixtures {

struct ScriptRun {
    int status = -1;
    std::vector<nlohmann::json> lines;  // standard output, one JSON value a line
    std::vector<std::string> errors;    // standard error, a line each
};

inline std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Writes `draws` for --draws and returns the file's path.
inline std::filesystem::path WriteDrawsFile(const TempDir& dir,
                                            const std::vector<std::int32_t>& draws) {
    const std::filesystem::path path = dir.Path() / "draws.txt";
    std::ofstream out(path);
    for (const std::int32_t draw : draws) {
        out << draw << ' ';
    }
    return path;
}

inline ScriptRun RunScript(const TempDir& dir, const std::string& args, const std::string& script) {
    const char* binary = std::getenv("SNAPSUM_BINARY");
    if (binary == nullptr) {
        ADD_FAILURE() << "SNAPSUM_BINARY is not set";
        return {};
    }
    const std::filesystem::path& path = dir.Path();
    std::ofstream(path / "script.txt") << script;
    const std::string command = Quoted(binary) + " script - " + args + " <" +
                                Quoted(path / "script.txt") + " >" + Quoted(path / "out.txt") +
                                " 2>" + Quoted(path / "err.txt");
    const int status = std::system(command.c_str());
    ScriptRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(path / "out.txt");
    for (std::string line; std::getline(out, line);) {
        run.lines.push_back(nlohmann::json::parse(line));
    }
    std::ifstream err(path / "err.txt");
    for (std::string line; std::getline(err, line);) {
        run.errors.push_back(line);
    }
    return run;
}

}  // namespace snapsum::fixtures
