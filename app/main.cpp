#include <iostream>

#include "app/runner.h"

int main(int argc, char** argv) {
    pf::RunOptions options;
    std::string error;
    if (!pf::parse_options(argc, argv, options, error)) {
        std::cerr << "coaster: " << error << '\n';
        return pf::k_exit_bad_input;
    }
    return pf::run_coaster(options, std::cout, std::cerr);
}
