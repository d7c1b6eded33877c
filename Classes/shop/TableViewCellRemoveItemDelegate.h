#pragma once

class TableViewCellRemoveItem;

/// Told when a row of the undress list asks to be taken off.
class TableViewCellRemoveItemDelegate {
  public:
    virtual void handleRemoveItemRequest(TableViewCellRemoveItem* cell) = 0;

  protected:
    ~TableViewCellRemoveItemDelegate() = default;
};
