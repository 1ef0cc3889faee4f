/*
 * Keeps one process-wide builder for the collection form; callers get a copy, empty until
 * something has been registered.
 */
#include "ui/shell/collection_form.h"

namespace {

CollectionForm::Builder& registeredCollectionForm()
{
    static CollectionForm::Builder builder;
    return builder;
}

}  // namespace

void CollectionForm::registerBuilder(Builder builder) { registeredCollectionForm() = std::move(builder); }

CollectionForm::Builder CollectionForm::builder() { return registeredCollectionForm(); }
