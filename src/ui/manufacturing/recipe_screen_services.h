#pragma once

#include "ui/shell/frame_services.h"

class CurrencyFormat;
class ProductSyncService;
class RecipeService;
class SignedInUser;

// What the recipe screens use: the recipe store, the product and variant
// rows for the pickers, the signed-in user's rights, the money format and
// the frame of the pages they open.
struct RecipeScreenServices {
    RecipeService& recipes;
    ProductSyncService& products;
    SignedInUser& user;
    CurrencyFormat& currency;
    FrameServices frame;
};
