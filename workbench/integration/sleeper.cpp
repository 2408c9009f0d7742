/*
 * Counts live IntegrationBusyGuard objects; IntegrationBusy reports whether any exists.
 */
#include "workbench/integration/sleeper.h"

namespace {
int busy_count = 0;  // GUI thread only
}

bool IntegrationBusy() { return busy_count > 0; }

IntegrationBusyGuard::IntegrationBusyGuard() { ++busy_count; }
IntegrationBusyGuard::~IntegrationBusyGuard() { --busy_count; }
