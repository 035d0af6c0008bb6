// The player in Chromium against the real host (loopback back end) and real media.
import { playerFlowTests } from './support/player_flows.mjs'

playerFlowTests('chromium', 'e2e-player')
