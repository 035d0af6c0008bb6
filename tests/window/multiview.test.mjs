// Multiview, the player screen's resume and the episode advance in the real window, in a session of their own.
import { playerFlowTests } from '../e2e/support/player_flows.mjs'

playerFlowTests('window', 'window-multiview', ['live', 'multiview', 'resume', 'hls-resume', 'episodes'])
