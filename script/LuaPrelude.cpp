#include "script/LuaPrelude.h"

// setfenv/getfenv work on a Lua function's _ENV upvalue, which is where 5.2 keeps what 5.1 called the
// function's environment; C functions and thread environments have no such thing and are refused.
const char* const kLua51Prelude = R"lua(
local debug, type, error, pairs, rawget = debug, type, error, pairs, rawget
local globals = _G

local function envIndex(f)
  local i = 1
  while true do
    local name = debug.getupvalue(f, i)
    if name == nil then return nil end
    if name == "_ENV" then return i end
    i = i + 1
  end
end

-- level counts from the caller of getfenv/setfenv, which is three frames above this function
local function functionOf(f, fname)
  if f == nil then f = 1 end
  if type(f) == "number" then
    if f < 0 then error("bad argument #1 to '" .. fname .. "' (level must be non-negative)", 3) end
    if f == 0 then return nil end
    local info = debug.getinfo(f + 2, "f")
    if info == nil then error("bad argument #1 to '" .. fname .. "' (invalid level)", 3) end
    return info.func
  end
  if type(f) ~= "function" then
    error("bad argument #1 to '" .. fname .. "' (number expected, got " .. type(f) .. ")", 3)
  end
  return f
end

function getfenv(f)
  local fn = functionOf(f, "getfenv")
  if fn == nil then return globals end
  local i = debug.getinfo(fn, "S").what ~= "C" and envIndex(fn)
  if not i then return globals end
  local _, env = debug.getupvalue(fn, i)
  return env
end

function setfenv(f, t)
  if type(t) ~= "table" then
    error("bad argument #2 to 'setfenv' (table expected, got " .. type(t) .. ")", 2)
  end
  local fn = functionOf(f, "setfenv")
  if fn == nil or debug.getinfo(fn, "S").what == "C" then
    error("'setfenv' cannot change environment of given object", 2)
  end
  local i = envIndex(fn)
  if i then
    -- a fresh upvalue, so closures that shared the old environment keep it
    debug.upvaluejoin(fn, i, function() return t end, 1)
  end
  return fn
end

function table.getn(t) return #t end

function table.foreach(t, f)
  for k, v in pairs(t) do
    local r = f(k, v)
    if r ~= nil then return r end
  end
end

function table.foreachi(t, f)
  for i = 1, #t do
    local r = f(i, t[i])
    if r ~= nil then return r end
  end
end

math.mod = math.fmod
string.gfind = string.gmatch

function gcinfo() return math.floor(collectgarbage("count")) end
)lua";
