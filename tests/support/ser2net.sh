# Sourced by the scripts that put a real ser2net in front of the simulator.
# shellcheck shell=bash

ser2net_program=/usr/sbin/ser2net

# The inodes of the sockets listening on TCP port $1, from the kernel's
# tables. Never found by connecting: ser2net opens its device for each
# connection, and when one closes it sets the device back to its own line
# settings, over a client's that has set them meanwhile.
listening_inodes() {
  awk -v port="$(printf '%04X' "$1")" '
    FNR > 1 { split($2, local, ":"); if (local[2] == port && $4 == "0A") print $10 }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Whether something listens on TCP port $1.
listening() { [ -n "$(listening_inodes "$1")" ]; }

# Whether process $1 itself listens on TCP port $2 (not another program that
# took the port meanwhile).
listening_as() {
  local inode file
  for inode in $(listening_inodes "$2"); do
    for file in "/proc/$1/fd/"*; do
      [ "$(readlink "$file" 2>/dev/null)" = "socket:[$inode]" ] && return 0
    done
  done
  return 1
}

# Prints a loopback port nothing listens on now; nothing when none is found.
free_loopback_port() {
  local candidate
  for _ in $(seq 20); do
    candidate=$((20000 + RANDOM % 40000))
    listening "$candidate" || { echo "$candidate"; return; }
  done
}

# Holds a loopback port bound but not listening for as long as process
# refusing_pid lives: a connect there is refused, and no server started
# meanwhile (another test's ser2net) can take the port. Sets refusing_port;
# file $1 holds its number. Returns non-zero, having said why, when none
# was had within 5 s.
hold_refusing_port() {
  perl -MSocket -e '
    socket(my $s, PF_INET, SOCK_STREAM, 0) or die "socket: $!\n";
    bind($s, pack_sockaddr_in(0, inet_aton("127.0.0.1"))) or die "bind to 127.0.0.1:0: $!\n";
    my ($port) = unpack_sockaddr_in(getsockname($s));
    $| = 1;
    print "$port\n";
    sleep;' >"$1" 2>"$1.err" &
  refusing_pid=$!
  for _ in $(seq 50); do
    refusing_port=$(head -n1 "$1")
    [ -n "$refusing_port" ] && return 0
    kill -0 "$refusing_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "no loopback port could be held: $(cat "$1.err")" >&2
  return 1
}

# Empty when the simulator's log $1 holds exactly the three frames of the
# default settings write, each on a line set to the controller's (9600
# baud, 1 stop bit, no flow control); otherwise what differed.
default_write_fault() {
  local rx expected="00 7F 01 4B 50 D2 66 D8
00 7E 0A 01 00 00 09 7A
01 04 00 00 00 00 0A F0"
  rx=$(grep '"dir":"rx"' "$1" | sed 's/.*"hex":"\([^"]*\)".*/\1/')
  if [ "$rx" != "$expected" ]; then
    echo "not the default write's three frames: $(cat "$1")"
  elif grep '"dir":"rx"' "$1" | grep -qv '"baud":9600,"stop_bits":1,"rtscts":false,"ixon":false'; then
    echo "a frame came on a line not set to the controller's: $(cat "$1")"
  fi
}

# Starts ser2net with a Telnet/RFC 2217 accepter on loopback port $3 in
# front of device $1, opened at $2 (as "1200n82"), its files in folder $4;
# sets ser2net_pid, and ser2net_port to the port it listens on. A port free
# when chosen may be another program's by the time ser2net asks for it:
# then it is tried twice more, each time on a fresh port. Returns non-zero,
# having said why, when no try listened within 5 s.
start_ser2net() {
  local device=$1 line=$2 port=$3 folder=$4 attempt
  for attempt in 1 2 3; do
    if [ "$attempt" -gt 1 ]; then
      port=$(free_loopback_port)
      [ -n "$port" ] || { echo "no free loopback port found for ser2net" >&2; return 1; }
    fi
    printf '%%YAML 1.1\n---\nconnection: &telnet\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n  connector: serialdev,%s,%s,local\n' \
      "$port" "$device" "$line" >"$folder/ser2net.yaml"
    "$ser2net_program" -n -u -c "$folder/ser2net.yaml" -P "$folder/ser2net.pid" 2>"$folder/ser2net.err" &
    ser2net_pid=$!
    for _ in $(seq 50); do
      if listening_as "$ser2net_pid" "$port"; then
        # shellcheck disable=SC2034 # read by the scripts that source this
        ser2net_port=$port
        return 0
      fi
      kill -0 "$ser2net_pid" 2>/dev/null || break # it ended as it started
      sleep 0.1
    done
    echo "ser2net did not listen on port $port within 5 s (try $attempt of 3): $(cat "$folder/ser2net.err")" >&2
    # It stays up without its port; nothing of it is wanted.
    kill -KILL "$ser2net_pid" 2>/dev/null
    wait "$ser2net_pid" 2>/dev/null
  done
  return 1
}
