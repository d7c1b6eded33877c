/*
 * Gives the item list's touch callback an empty body, so a tap reported to this delegate changes
 * nothing.
 */
#include "shop/DynamicTableDelegateAvatarShopCellCategoryItemDetail.h"

void DynamicTableDelegateAvatarShopCellCategoryItemDetail::handleTableCellTouched(QelTableView*,
                                                                                  engine::TableViewCell*,
                                                                                  engine::Touch*) {}
