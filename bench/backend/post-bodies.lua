-- wrk script of the load run: POSTs JSON bodies. With a file argument (after --) it cycles through the
-- file's lines, one body a line, each thread from its own starting point; without one it sends the fixed
-- body of the settings and leaderboard calls. A second argument "close" asks for a new connection per
-- request, as a game does whose calls are far apart. done() prints one RESULT line that load-run parses.
local bodies = {}
local position = 1
local started = 0

function setup(thread)
  started = started + 1
  thread:set("thread_number", started)
end

function init(args)
  local path = args[1]
  if path ~= nil and path ~= "" then
    for line in io.lines(path) do
      if line ~= "" then bodies[#bodies + 1] = line end
    end
  end
  if #bodies == 0 then bodies[1] = '{"PlayerId":null,"NickName":null}' end
  position = ((thread_number or 1) * 7919) % #bodies + 1
  wrk.headers["Content-Type"] = "application/json;charset=UTF-8"
  if args[2] == "close" then wrk.headers["Connection"] = "close" end
end

function request()
  local body = bodies[position]
  position = position % #bodies + 1
  return wrk.format("POST", nil, nil, body)
end

function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format(
    "RESULT requests=%d rps=%.1f p50_us=%d p99_us=%d max_us=%d errors=%d non2xx=%d\n",
    summary.requests, summary.requests / (summary.duration / 1e6), latency:percentile(50),
    latency:percentile(99), latency.max, e.connect + e.read + e.write + e.timeout, e.status))
end
