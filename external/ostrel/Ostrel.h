#pragma once
// The remote-SQL client library: a batch of complete SQL statements is appended,
// executed once, and read back as one result set per statement, numbered in append
// order from 0. Every text crosses as a code-page-932 byte text (no terminating
// zero, length given). Blocks the library hands out are released with
// _Ostrel_FreeMemory.
//
// This implementation keeps the database locally in SQLite and plays the part of the
// maker's server (login and password functions, price calculation, sequences,
// server-set columns, drawing data). The host names the database: a file path, or
// "sqlite:" and a path; any other host (a server name, or empty) means the default
// database in the user's data folder. A database that does not exist yet is made
// from the schema and sample rows of the sample folder (see OstrelServer.h).
//
// Every function sets the last error: 0 after success, a code from the list below
// after a failure, with a message for _Ostrel_GetLastErrorMessage2.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OstrelBytes
{
    const char *data; // may be null when length is 0
    int length;
} OstrelBytes;

enum OstrelError
{
    OSTREL_OK = 0,
    OSTREL_ERR_SQL = 1, // a statement failed in the database
    OSTREL_ERR_CONNECT = 2, // the database cannot be reached or opened
    OSTREL_ERR_ARGUMENT = 3, // no such result set or column, or read past the end
    OSTREL_ERR_NOT_INITIALIZED = 4,
    OSTREL_ERR_FILE = 5 // a drawing file cannot be read
};

void _Ostrel_Initialize(void);
void _Ostrel_Terminate(void);

// Connection settings; they take effect for the following executions.
void _Ostrel_SetHost2(OstrelBytes host);
void _Ostrel_SetSID2(OstrelBytes sid);
void _Ostrel_SetProgress(int show);
void _Ostrel_SetProxy2(OstrelBytes host, int port, OstrelBytes user, OstrelBytes password);
void _Ostrel_SetEnableSSL(int enable);

// The batch.
void _Ostrel_ClearSQL(void);
void _Ostrel_AppendSQL2(OstrelBytes statement);
void _Ostrel_Execute(void);

// Result set n: its cursor starts on the first row.
int _Ostrel_GetRecordCount(int set);
int _Ostrel_IsEof(int set);
void _Ostrel_MoveNext(int set);

// The named column (any case) of the current row of set n. *value receives a block
// of *length bytes (null and 0 for an empty or NULL value), released by the caller.
void _Ostrel_GetValueAsString2(char **value, int *length, int set, OstrelBytes column);
// As above for a binary column; returns the length, *block is null when it is 0.
int _Ostrel_GetValueAsBinary2(int set, OstrelBytes column, void **block);

// Stores the content of the file at path into the data column of the rows of table
// that the condition selects, setting fields names[i] = values[i] in the same update;
// highName and highValue are the highest indexes of the two lists. The first form
// compresses the content (zlib format), the second stores it as it is.
void _Ostrel_UpdateDrawData2(OstrelBytes table, OstrelBytes condition, const OstrelBytes *names, int highName,
    const OstrelBytes *values, int highValue, OstrelBytes column, OstrelBytes path);
void _Ostrel_UpdDrawDataNonCmpress2(OstrelBytes table, OstrelBytes condition, const OstrelBytes *names, int highName,
    const OstrelBytes *values, int highValue, OstrelBytes column, OstrelBytes path);

int _Ostrel_GetLastError(void);
// The message of the last failure; released by the caller.
void _Ostrel_GetLastErrorMessage2(char **message, int *length);

void _Ostrel_FreeMemory(void *block);

#ifdef __cplusplus
}
#endif
