/*
 * Gathers the business identity, logo and tax settings into one CompanyInfo, without checks or
 * fallbacks of its own: an empty setting arrives just as its getter returns it.
 */
#include "core/documents/company_info.h"

#include "core/settings/settings_service.h"

CompanyInfo CompanyInfo::read(const SettingsService& settings)
{
    CompanyInfo info;
    info.name = settings.getBusinessName();
    info.address = settings.getBusinessAddress();
    info.phone = settings.getBusinessPhone();
    info.email = settings.getBusinessEmail();
    info.logo = settings.getCompanyLogo();
    info.taxRate = settings.getTaxRate();
    info.taxIncluded = settings.getTaxIncluded();
    info.vatNumber = settings.getVatNumber();
    info.enableZatca = settings.getEnableZatca();
    return info;
}
