/*
 * Passes the command line to run_providers and returns its exit code.
 */
#include "server/providers/providers_service.h"

int main(int argc, char** argv) { return wz::providers::run_providers(argc, argv); }
