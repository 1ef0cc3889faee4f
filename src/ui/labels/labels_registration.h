#pragma once

struct LabelsServices;

// Barcode labels in the back office: the settings' Printing & Labels section
// opens the label settings page, and the product forms' Print Labels opens
// the label preview of their product (of the variant, from a variant's
// screen). Called once by the application before the first window is
// shown; the services outlive every window.
void registerLabelScreens(LabelsServices& graph);
