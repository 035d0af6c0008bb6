export { buildTimeshiftUrl, catchupMinutes, extractStreamId } from './timeshift'
