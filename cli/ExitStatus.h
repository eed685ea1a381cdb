#pragma once

// halvern-gen's exit statuses.
enum ExitStatus
{
    kExitOk = 0,
    kExitRefused = 1, // a question answered No, a name or file refused
    kExitDiffers = 1, // --diff: a file would change
    kExitUsage = 2,
    kExitFailure = 3,
};
