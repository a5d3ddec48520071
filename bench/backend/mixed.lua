-- wrk script of the load run's mixed case: each request is a login, a profile update or a leaderboard
-- call, drawn at the given percentages, the first two cycling through their files of bodies.
--   wrk ... -s mixed.lua URL -- login.txt update.txt 60 30 10
-- done() prints one RESULT line like post-bodies.lua.
local logins, updates = {}, {}
local loginAt, updateAt = 1, 1
local loginShare, updateShare = 60, 30
local started = 0

local board = '{"PlayerId":null,"NickName":null}'
local jsonHeaders = { ["Content-Type"] = "application/json;charset=UTF-8" }

function setup(thread)
  started = started + 1
  thread:set("thread_number", started)
end

local function lines(path)
  local out = {}
  for line in io.lines(path) do
    if line ~= "" then out[#out + 1] = line end
  end
  return out
end

function init(args)
  logins = lines(args[1])
  updates = lines(args[2])
  loginShare = tonumber(args[3])
  updateShare = tonumber(args[4])
  math.randomseed(7919 * (thread_number or 1))
  loginAt = ((thread_number or 1) * 7919) % #logins + 1
  updateAt = ((thread_number or 1) * 104729) % #updates + 1
end

function request()
  local draw = math.random(100)
  if draw <= loginShare then
    local body = logins[loginAt]
    loginAt = loginAt % #logins + 1
    return wrk.format("POST", "/api/Game/Login", jsonHeaders, body)
  elseif draw <= loginShare + updateShare then
    local body = updates[updateAt]
    updateAt = updateAt % #updates + 1
    return wrk.format("POST", "/api/Game/Update", jsonHeaders, body)
  end
  return wrk.format("POST", "/api/Player/GetLeaderBoard", jsonHeaders, board)
end

function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format(
    "RESULT requests=%d rps=%.1f p50_us=%d p99_us=%d max_us=%d errors=%d non2xx=%d\n",
    summary.requests, summary.requests / (summary.duration / 1e6), latency:percentile(50),
    latency:percentile(99), latency.max, e.connect + e.read + e.write + e.timeout, e.status))
end
