#pragma once

// The fetch functions live with the other foundation utilities now.
#include "util/http_fetch.h"
