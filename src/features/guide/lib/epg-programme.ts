/** One guide entry as the guide stores and shows it. */
export interface EpgProgramme {
  /** The XMLTV channel attribute as written; matched exactly against a channel's guide id. */
  channelId: string
  title: string
  start: number
  stop: number
  description?: string
}
