/*
 * Passes the command line, a service name, a loopback address and setup_legacy to run_service,
 * whose result becomes the exit code.
 */
#include "server/core/http/service_main.h"
#include "server/legacy/service.h"

int main(int argc, char** argv) {
    return wz::server::run_service(argc, argv,
                                   {"wyrazomat-legacy", "127.0.0.1:8441", /*accepts_stages=*/true,
                                    wz::legacy::setup_legacy});
}
