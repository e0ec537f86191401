// The demo's actions section: what the toolbar offers for one contact, and call, SMS and
// voicemail run with the command lines the simulated client was started with.
#pragma once

#include "TolvoEmailComponent.h"
#include "sim/client/testing/client_process.h"

void show_actions(ITEC* tec, const tolvo::testing::ClientProcess& client);
