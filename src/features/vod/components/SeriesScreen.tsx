import type { SeriesItem } from '@/schemas/vod'
import { CatalogueScreen, type CatalogueScreenProps } from './CatalogueScreen'

export function SeriesScreen(props: CatalogueScreenProps<SeriesItem>) {
  return <CatalogueScreen title="Series" {...props} />
}
