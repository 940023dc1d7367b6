#pragma once
// Token pasting, for the unique names the registration macros give their static registrars.
#define PURRO_CONCAT_INNER(a, b) a##b
#define PURRO_CONCAT(a, b) PURRO_CONCAT_INNER(a, b)
