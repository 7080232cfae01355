/*
 * Gives automation clients one grid column as an object that stores no settings of its own.
 * Getters read through Definition(), which checks the index against the grid at each call. Setters
 * hand a change to Edit(), which applies it to a copy and passes that to the grid, and those with
 * a limited range call Refuse() first. The ids below are tied to these methods by the map that
 * GetDispatchMap() returns.
 */
#pragma once

// The object a script gets for one column of a grid (Grid.Columns(i)): the column's settings as
// properties, read from and written to the grid's column of that index, and the current
// record's value in it. The object holds the grid alive; a column removed since the object was
// made answers with the invalid-index error.

#include "platform/com/ComPtr.h"
#include "platform/com/DispatchMap.h"

#include <cstdint>
#include <string>

namespace velk::grid {

// Declarations are enough here, since the class only holds or returns references to these types.
class CGridCtrl;
struct GridColumn;

// Clients bound early keep these numbers, so an id must not change or be used again. They do not
// follow the order of the map: the prompt properties come after Value and Index. The next free
// number is 22.
enum GridColumnDispatchId : com::DISPID {
    dispidColumnDataField = 1,
    dispidColumnCaption = 2,
    dispidColumnWidth = 3,
    dispidColumnAlignment = 4,
    dispidColumnReadOnly = 5,
    dispidColumnFormatType = 6,
    dispidColumnMask = 7,
    dispidColumnDecimals = 8,
    dispidColumnDecimalChar = 9,
    dispidColumnThouSeparatorEnabled = 10,
    dispidColumnThouSeparatorChar = 11,
    dispidColumnPositiveLeader = 12,
    dispidColumnPositiveTrailer = 13,
    dispidColumnNegativeLeader = 14,
    dispidColumnNegativeTrailer = 15,
    dispidColumnFormatStripping = 16,
    dispidColumnValue = 17,
    dispidColumnIndex = 18,
    dispidColumnAllowPrompt = 19,
    dispidColumnPromptChar = 20,
    dispidColumnPromptIncluded = 21,
};

class CGridColumn final : public com::ComImplements<com::CDispatchTarget> {
public:
    CGridColumn(CGridCtrl& owner, std::int32_t columnIndex);

    static const com::DispatchMap& ClassDispatchMap();
    const com::DispatchMap& GetDispatchMap() const override { return ClassDispatchMap(); }

    std::string GetDataField() const;
    void SetDataField(const std::string& value);
    std::string GetCaption() const;
    void SetCaption(const std::string& value);
    std::int32_t GetWidth() const;
    void SetWidth(std::int32_t value);
    std::int16_t GetAlignment() const;
    void SetAlignment(std::int16_t value);
    bool GetReadOnly() const;
    void SetReadOnly(bool value);
    std::int16_t GetFormatType() const;
    void SetFormatType(std::int16_t value);
    std::string GetMask() const;
    void SetMask(const std::string& value);
    std::int16_t GetDecimals() const;
    void SetDecimals(std::int16_t value);
    std::string GetDecimalChar() const;
    void SetDecimalChar(const std::string& value);
    bool GetThouSeparatorEnabled() const;
    void SetThouSeparatorEnabled(bool value);
    std::string GetThouSeparatorChar() const;
    void SetThouSeparatorChar(const std::string& value);
    std::string GetPositiveLeader() const;
    void SetPositiveLeader(const std::string& value);
    std::string GetPositiveTrailer() const;
    void SetPositiveTrailer(const std::string& value);
    std::string GetNegativeLeader() const;
    void SetNegativeLeader(const std::string& value);
    std::string GetNegativeTrailer() const;
    void SetNegativeTrailer(const std::string& value);
    std::int16_t GetFormatStripping() const;
    void SetFormatStripping(std::int16_t value);
    bool GetAllowPrompt() const;
    void SetAllowPrompt(bool value);
    std::string GetPromptChar() const;
    void SetPromptChar(const std::string& value);
    bool GetPromptIncluded() const;
    void SetPromptIncluded(bool value);
    std::string GetValue() const;
    // Answers from the object alone, so it works even when the column no longer exists.
    std::int16_t GetIndex() const { return static_cast<std::int16_t>(index); }

private:
    // Private, so that the object ends through its reference count and not by a delete or on the
    // stack.
    ~CGridColumn() override;
    const GridColumn& Definition() const;
    // Defined in the source file, so only code there can use it.
    template<typename Change> void Edit(Change change);
    [[noreturn]] void Refuse(const std::string& ending) const;

    CGridCtrl& grid;
    // Counts from 0 and is not changed after construction.
    std::int32_t index;
};

} // namespace velk::grid
