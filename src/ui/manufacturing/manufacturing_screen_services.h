#pragma once

#include "ui/shell/frame_services.h"

class ManufacturingService;
class SignedInUser;

// What the manufacturing order screens use: the orders' store and life
// cycle, the signed-in user's rights and the frame of the pages they open.
struct ManufacturingScreenServices {
    ManufacturingService& manufacturing;
    SignedInUser& user;
    FrameServices frame;
};
