// tallorder-headless: runs the real game world without a window and answers text commands from
// a script file or standard input, one JSON line per command (see docs/headless.md).
#include "engine/log.h"
#include "platform/headless/options.h"
#include "platform/headless/script_driver.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << "usage: tallorder-headless [--data-dir DIR] [--shipped-dir DIR] [--seed N]\n"
                         "                          [--frame-time S | --fps N] [--now YYYY-MM-DDTHH:MM:SS]\n"
                         "                          [--ads fill|none|fail] [--strict] [--echo-log] [--show-fps] [SCRIPT]\n"
                         "Reads commands from SCRIPT or standard input; see docs/headless.md.\n";
            return 0;
        }
    headless::CommandLine cl;
    if (auto error = headless::ParseCommandLine(args, cl)) {
        std::cerr << "tallorder-headless: " << *error << "\n";
        return 2;
    }
    eng::SetLogEcho(cl.echoLog);
    std::ifstream file;
    if (!cl.scriptPath.empty()) {
        file.open(cl.scriptPath);
        if (!file) {
            std::cerr << "tallorder-headless: cannot read " << cl.scriptPath << "\n";
            return 2;
        }
    }
    std::istream& in = cl.scriptPath.empty() ? std::cin : file;
    headless::Game game(cl.game);
    headless::ScriptDriver driver(game);
    std::string line;
    while (!driver.QuitRequested() && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const nlohmann::json reply = driver.Execute(line);
        if (!reply.is_null()) std::cout << reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    }
    return cl.strict && driver.AnyFailed() ? 1 : 0;
}
