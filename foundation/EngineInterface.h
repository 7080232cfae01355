#pragma once

// The database engine as the controls call it: the engine's operations on data-file handles
// (DataGoFirst, DataSkip, DataTagByName, FieldText, FieldTextList, ExprParse, QueryCreate, ...)
// under the names the controls use, brought into the foundation's namespace. The controls reach
// the engine only through the record access layer (foundation/RecordAccess.h) and through the
// handles and sentinels named here; nothing else of the engine is theirs to call.

#include "ostrad/Engine.h"

namespace velk::foundation {

// Opaque handles of the engine. None is a null pointer.
using DataFileHandle = ostrad::DataFile*;
using TagHandle = ostrad::IndexTag*;
using FieldHandle = ostrad::DataField*;
using ExprHandle = ostrad::Expr*;
using QueryHandle = ostrad::Query*;

using ostrad::CopyText;
using ostrad::DataFieldByName;
using ostrad::DataFieldByNumber;
using ostrad::DataFieldNumber;
using ostrad::DataGoFirst;
using ostrad::DataGoLast;
using ostrad::DataGoRecord;
using ostrad::DataIsDeleted;
using ostrad::DataPosition;
using ostrad::DataRecordCount;
using ostrad::DataRecordNumber;
using ostrad::DataSelectedTag;
using ostrad::DataSelectTag;
using ostrad::DataSetPosition;
using ostrad::DataSkip;
using ostrad::DataTagByName;
using ostrad::ExprEvaluate;
using ostrad::ExprFree;
using ostrad::ExprParse;
using ostrad::ExprTrue;
using ostrad::FieldText;
using ostrad::FieldTextList;
using ostrad::FieldType;
using ostrad::QueryCreate;
using ostrad::QueryFree;
using ostrad::QueryGoFirst;
using ostrad::QueryPrepare;
using ostrad::QuerySetCondition;
using ostrad::TagKey;
using ostrad::TagName;
using ostrad::TagSeekCurrent;

// Movement and look-up codes as the engine and the record access layer return them: the
// engine's Move codes, and the look-up's own DATA_NEAREST.
inline constexpr int DATA_OK = static_cast<int>(ostrad::Move::Done);
inline constexpr int DATA_NEAREST = 2; // a look-up stands on the nearest following value
inline constexpr int DATA_EOF
    = static_cast<int>(ostrad::Move::EndOfFile); // past the last record, no record, or none found
inline constexpr int DATA_BOF = static_cast<int>(ostrad::Move::BeginningOfFile); // before the first record
inline constexpr int DATA_NONE = ostrad::NoDataFile; // no data file, or no search possible

// The result type letter of a logical expression (Expr::type).
inline constexpr int ExprLogical = 'L';

using ostrad::NaturalOrderName;
// The single row a bound list shows when its order holds no record.
inline constexpr const char* NoTagEntriesText = "<No Tag Entries>";
// What a bound list's row of a record marked deleted begins with: the record stays in its place
// in the order (the master still moves to it) until a pack takes it out of the file.
inline constexpr const char* DeletedRowMark = "*";

} // namespace velk::foundation
