#pragma once

#include "workbook/TemplateWriter.h"

namespace quorvix {

// The names the CMDB has for the template's columns that take a name, by the layout's
// position: the statuses linked to the category, the project's vendors (manufacturer and
// retailer), the users, the cost centres and each catalogue's codes (models, measure units,
// brands, departments, places, companies, CI profiles). Read on the current connection.
TTemplateValues ReadTemplateValues(int projectId, int categoryId);

}  // namespace quorvix
