import type { SeriesItem } from '@/domain/vod'
import { CatalogueScreen, type CatalogueScreenProps } from './catalogue-screen'

export function SeriesScreen(props: CatalogueScreenProps<SeriesItem>) {
  return <CatalogueScreen title="Series" {...props} />
}
