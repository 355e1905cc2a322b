#include <exception>
#include <iostream>

#include "app/runner.h"

int main(int argc, char** argv) {
    pf::RunOptions options;
    std::string error;
    if (!pf::parse_options(argc, argv, options, error)) {
        std::cerr << "coaster: " << error << '\n';
        return pf::k_exit_bad_input;
    }
    // Every bad input is reported where it is read; what reaches here is a fault of the game itself.
    try {
        return pf::run_coaster(options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "coaster: internal error: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "coaster: internal error\n";
    }
    return pf::k_exit_failed;
}
