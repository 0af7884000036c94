/*
 * Hands the royale service definition to the shared service runner.
 */
#include "server/royale/royale_service.h"

int main(int argc, char** argv) { return wz::server::run_service(argc, argv, wz::royale::royale_service()); }
